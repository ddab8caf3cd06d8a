#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace Reassembly::test {

/// Random choices that are the same for the same seed everywhere, which the standard distributions are not.
class Dice {
public:
    explicit Dice(uint64_t seed) : random_(seed) {}

    uint64_t seed() { return random_(); }

    /// From `least` to `most`, both included.
    template <class Number>
    Number between(Number least, std::type_identity_t<Number> most) {
        return least + static_cast<Number>(random_() % (static_cast<uint64_t>(most - least) + 1));
    }

    template <class Choices>
    const auto& pick(const Choices& choices) {
        return choices[between<size_t>(0, std::size(choices) - 1)];
    }

    template <class Item>
    void shuffle(std::vector<Item>& items) {
        for (size_t i = 1; i < items.size(); ++i) std::swap(items[i], items[between<size_t>(0, i)]);
    }

private:
    std::mt19937_64 random_;
};

}  // namespace Reassembly::test

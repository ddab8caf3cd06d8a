#pragma once

#include <initializer_list>
#include <type_traits>

namespace Reassembly {

/// A set of the one-bit values of an enum.
template <class Flag>
class Flags {
public:
    using Bits = std::underlying_type_t<Flag>;

    constexpr Flags() = default;
    constexpr Flags(Flag flag) : bits_(static_cast<Bits>(flag)) {}
    constexpr Flags(std::initializer_list<Flag> flags) {
        for (const Flag flag : flags) set(flag);
    }

    [[nodiscard]] constexpr Bits bits() const { return bits_; }
    /// True when every one of `flags` is set.
    [[nodiscard]] constexpr bool has(Flags flags) const { return (bits_ & flags.bits_) == flags.bits_; }
    [[nodiscard]] constexpr bool hasAny(Flags flags) const { return (bits_ & flags.bits_) != 0; }

    constexpr void set(Flags flags, bool on = true) {
        bits_ = static_cast<Bits>(on ? bits_ | flags.bits_ : bits_ & ~flags.bits_);
    }
    constexpr void clear(Flags flags) { set(flags, false); }

    friend constexpr bool operator==(Flags, Flags) = default;

private:
    Bits bits_ = 0;
};

}  // namespace Reassembly

/*
 * Builds and alters byte buffers: generated content, numbers in a chosen byte order, padding,
 * random damage and whole files. Writing at an offset first grows the buffer, with zeros in the
 * gap, and appending a field is just writing it at the current end. The random functions start a
 * new generator from their seed, so equal arguments give equal bytes.
 */
#include "support/Bytes.h"

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "utils/Arithmetic.h"

namespace Reassembly::test {

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

Bytes noise(size_t size, uint64_t seed) {
    std::mt19937_64 random(seed);
    // Whole words are filled, so the last copy stays inside the buffer; the surplus is cut off
    // afterwards. For 13 bytes, 16 are filled and 3 dropped.
    Bytes bytes(roundUp(size, sizeof(uint64_t)));
    for (size_t i = 0; i < bytes.size(); i += sizeof(uint64_t)) {
        const uint64_t word = random();
        std::memcpy(&bytes[i], &word, sizeof word);
    }
    bytes.resize(size);
    return bytes;
}

Bytes prose(size_t size, uint64_t seed) {
    constexpr std::string_view kWords[] = {
        "the",   "and",    "that",   "with",    "from",   "have",    "were",  "there", "would",  "about",
        "house", "garden", "summer", "morning", "letter", "family",  "river", "light", "walked", "found",
        "after", "before", "little", "people",  "again",  "through", "we",    "in",    "of",     "a"};
    std::mt19937_64 random(seed);
    std::string text;
    while (text.size() < size) {
        // A plain remainder, because the standard fixes the generator's sequence but not the
        // results of its distributions.
        text += kWords[random() % std::size(kWords)];
        text += random() % 12 == 0 ? ".\n" : " ";
    }
    text.resize(size);
    return bytesOf(text);
}

Bytes foreignData(size_t size, uint64_t seed) {
    // Seeds 0, 3, 6 give noise, 1, 4, 7 prose and 2, 5, 8 zeros.
    switch (seed % 3) {
        case 0: return noise(size, seed);
        case 1: return prose(size, seed);
        default: return Bytes(size);
    }
}

void append(Bytes& to, ByteView more) {
    to.insert(to.end(), more.begin(), more.end());
}

void appendField(Bytes& to, uint64_t value, size_t width, ByteOrder order) {
    putField(to, to.size(), value, width, order);
}

void put(Bytes& to, size_t offset, ByteView bytes) {
    // `bytes` must not be a view of `to`, since growing may move its storage.
    to.resize(std::max(to.size(), offset + bytes.size()));
    std::ranges::copy(bytes, to.begin() + static_cast<ptrdiff_t>(offset));
}

void putField(Bytes& to, size_t offset, uint64_t value, size_t width, ByteOrder order) {
    to.resize(std::max(to.size(), offset + width));
    for (size_t i = 0; i < width; ++i, value >>= 8) {
        // The lowest byte is taken first: 0x1234 in two bytes, big-endian, puts 0x34 at offset + 1
        // and then 0x12 at offset. Bits beyond `width` are dropped.
        to[offset + (order == ByteOrder::Little ? i : width - 1 - i)] = static_cast<uint8_t>(value);
    }
}

void padTo(Bytes& bytes, size_t unit) {
    bytes.resize(roundUp(bytes.size(), unit));
}

Bytes damaged(Bytes bytes, size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    while (count-- > 0 && !bytes.empty()) {
        const size_t place = random() % bytes.size();
        // The mask lies between 1 and 255, never 0, so each step really changes its byte.
        bytes[place] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    return bytes;
}

Bytes readFile(const std::filesystem::path& path) {
    Bytes bytes(std::filesystem::file_size(path));
    std::ifstream file(path, std::ios::binary);
    // A read that comes up short also counts as failed; an empty file gives an empty result.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

void writeFile(const std::filesystem::path& path, ByteView bytes) {
    std::ofstream file(path, std::ios::binary);
    // Without the flush, a late write error would surface only in the destructor, which cannot
    // report it.
    if (!(file << bytes.text() << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace Reassembly::test

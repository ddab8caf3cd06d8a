#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "utils/ByteView.h"

namespace Reassembly::test {

using Bytes = std::vector<uint8_t>;

[[nodiscard]] Bytes bytesOf(std::string_view text);
/// Random bytes, the same for the same seed on every platform.
[[nodiscard]] Bytes noise(size_t size, uint64_t seed = 1);
/// English sentences, the same for the same seed.
[[nodiscard]] Bytes prose(size_t size, uint64_t seed = 1);
/// Noise, prose or zeros, as the seed has it.
[[nodiscard]] Bytes foreignData(size_t size, uint64_t seed);

void append(Bytes& to, ByteView more);
/// Appends a number of `width` bytes.
void appendField(Bytes& to, uint64_t value, size_t width, ByteOrder order);
/// Overwrites bytes at `offset`; `to` grows when it is too short.
void put(Bytes& to, size_t offset, ByteView bytes);
void putField(Bytes& to, size_t offset, uint64_t value, size_t width, ByteOrder order);
/// Appends zeros up to the next multiple of `unit`.
void padTo(Bytes& bytes, size_t unit);

/// A copy with `count` bytes changed at random places.
[[nodiscard]] Bytes damaged(Bytes bytes, size_t count, uint64_t seed);

/// Both throw when they fail.
[[nodiscard]] Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, ByteView bytes);

}  // namespace Reassembly::test

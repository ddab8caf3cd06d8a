#pragma once

#include <filesystem>
#include <vector>

#include "support/Bytes.h"

namespace Reassembly::test {

/// The bytes of JPEG files.
using Album = std::vector<Bytes>;

struct AlbumRecipe {
    size_t count = 24;
    uint64_t seed = 1;
    /// In bytes.
    size_t smallest = 300'000;
    size_t largest = 5'000'000;
};

/// Distinct JPEGs as cameras write them: baseline, with the standard Huffman tables, every fourth with restart
/// markers. They are parts of the sources, taken in turn, at random scales, qualities and samplings.
[[nodiscard]] Album makeAlbum(const std::vector<std::filesystem::path>& sources, const AlbumRecipe& recipe);

/// The files of a folder, in the order of their names.
[[nodiscard]] Album readAlbum(const std::filesystem::path& folder);
/// Into a folder, which is created, under names that keep their order.
void writeAlbum(const std::filesystem::path& folder, const Album& album);

}  // namespace Reassembly::test

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/cards/Card.h"

// Cards that hold many small JPEGs, to find what the search costs when a window is full of headers.

namespace Reassembly::test {

/// Distinct small JPEGs as web pages show them, of `smallest` to `largest` pixels a side: parts of the scoring photos,
/// at random qualities and samplings, with the standard tables. Made a few at a time.
[[nodiscard]] Album makeSmallPictures(size_t count, uint64_t seed, int smallest = 48, int largest = 400);

struct CacheCardRecipe {
    size_t files = 5000;
    /// In bytes.
    int64_t size = int64_t{1} << 30;
    int32_t clusterSize = 4096;
    /// One file in this many has one of its clusters, not the first, overwritten; 0 for none.
    size_t brokenEvery = 3;
    uint64_t seed = 1;
};

/// A FAT32 volume that was used as a browser's cache and then formatted: the small pictures lie one after the other,
/// and some of them are broken by an overwritten cluster. The same recipe but for `brokenEvery` gives the same
/// pictures in the same places.
struct CacheCard {
    /// With the layout of every picture, broken or not.
    Card card;
    Album pictures;
    std::vector<bool> broken;
    std::vector<std::string> names;
};

CacheCard makeCacheCard(const std::filesystem::path& image, const CacheCardRecipe& recipe);

/// A formatted FAT32 volume whose free space is all JPEG headers, each followed by a few clusters of its own picture
/// that decode well, and then the next header: every path breaks, and every cluster is a candidate for every path.
/// It is made to find what the search costs at worst; no picture on it is whole.
Card makeHeaderWindow(const std::filesystem::path& image, int64_t size, uint64_t seed);

}  // namespace Reassembly::test

#pragma once

#include <filesystem>
#include <vector>

#include "io/FileLayout.h"
#include "io/FileSystemConfiguration.h"
#include "support/cards/CardPlan.h"

namespace Reassembly::test {

struct CardRecipe {
    Scatter scatter = Scatter::Contiguous;
    int32_t clusterSize = 4096;
    /// In bytes; 0 for half as much again as the photos need.
    int64_t size = 0;
    uint64_t seed = 1;
    /// Noise in place of zeros after a photo's last byte, as where the cluster had been in use before.
    bool dirtySlack = false;
    /// No gaps: each piece directly follows the one before, as on a card that only a camera has written to.
    bool packed = false;
};

/// An image of a FAT card that was formatted after use: its tables are empty, and the photos lie in its free space
/// between gaps of noise, text and zeros.
struct Card {
    std::filesystem::path image;
    FileSystemConfiguration geometry;
    io::BlockRange freeClusters;
    /// Where each photo of the album lies.
    std::vector<io::FileLayout> layouts;
};

/// Where the clusters of a FAT image lie, read from the boot sector that mkfs wrote; all of them are free, and there
/// are no photos.
[[nodiscard]] Card fatCard(const std::filesystem::path& image);

/// Writes the image, which is the same for the same album and recipe. Throws when the photos do not fit.
Card makeCard(const std::filesystem::path& image, const Album& album, const CardRecipe& recipe);

}  // namespace Reassembly::test

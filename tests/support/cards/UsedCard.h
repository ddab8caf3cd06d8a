#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/cards/Card.h"

namespace Reassembly::test {

enum class VolumeFormat { Fat16, Fat32, Ntfs };

/// What happened to the photos at the end.
enum class Ending {
    Formatted,      ///< The volume was formatted again, quickly: the photos lie in its free space, nameless.
    PhotosDeleted,  ///< The photos were deleted, and their folder entries remain.
};

struct UsedCardRecipe {
    VolumeFormat format = VolumeFormat::Fat32;
    /// In bytes.
    int64_t size = 256 << 20;
    int32_t clusterSize = 4096;
    int rounds = 4;
    /// The small files are of 1 KiB to so many bytes, as many in each doubling: most are small, and a few leave holes
    /// that a small photo fits into whole.
    int64_t largestSmallFile = 512 << 10;
    uint64_t seed = 1;
    Ending ending = Ending::Formatted;
};

/// A card fragmented by use, as the volume's own writer fragments it: each round fills the volume with small files,
/// deletes half of them, and writes photos into the holes, from the front. A large photo ends up in dozens of pieces
/// with other files between them.
struct UsedCard {
    /// The layouts are those that the volume's table gave before the ending.
    Card card;
    /// Of the photos that are on the card, in the order of `card.layouts`: which of the album's, and the name each had.
    std::vector<size_t> photos;
    std::vector<std::string> names;
};

/// Writes the image. The photos are taken in the album's order, about as many as fill a quarter of the card in each
/// round, and those left over are not on it. The same album and recipe give the same photos in the same places.
/// Throws when a tool fails; an NTFS card needs `MountedNtfs::isAvailable`.
UsedCard makeUsedCard(const std::filesystem::path& image, const Album& album, const UsedCardRecipe& recipe);

/// The number of photos that such a card takes when their sizes average `averageSize` bytes, to make an album of.
[[nodiscard]] size_t photosForUsedCard(const UsedCardRecipe& recipe, int64_t averageSize);

}  // namespace Reassembly::test

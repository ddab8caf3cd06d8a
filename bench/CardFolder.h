#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/cards/Card.h"

namespace Reassembly::bench {

/// A card as the makers leave it in a folder: `card.img`; `photos/`, the photos that are on it; and `runs.txt`, where
/// each of them lies, with the name that it had on the volume. Its first line gives the geometry:
///
///     geometry BLOCK_SIZE BYTE_OFFSET FIRST_BLOCK FIRST_FREE LAST_FREE
///     photo00000.jpg DCIM/IMG_2026_0001.jpg 3-76 90-91 95-95
struct CardFolder {
    test::Card card;
    /// The file in `photos/` and the name on the volume, in the order of `card.layouts`.
    std::vector<std::string> files;
    std::vector<std::string> names;
};

void writeCardFolder(const std::filesystem::path& folder, const CardFolder& card, const test::Album& photos);
/// Throws when `runs.txt` is missing or cannot be read.
[[nodiscard]] CardFolder readCardFolder(const std::filesystem::path& folder);

/// The classes of photos by the number of pieces that they lie in, as the tables give them.
inline constexpr std::pair<int, std::string_view> kPieceClasses[] = {
    {1, "1"}, {2, "2"}, {5, "3-5"}, {20, "6-20"}, {INT32_MAX, ">20"}};
/// The index into `kPieceClasses` of a photo in so many pieces.
[[nodiscard]] size_t pieceClass(size_t pieces);

}  // namespace Reassembly::bench

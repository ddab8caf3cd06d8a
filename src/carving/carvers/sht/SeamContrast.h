#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/jpeg_model/JpegDecoderState.h"
#include "decoders/jpeg_model/SeamMeasures.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// A seam between blocks at which a foreign tail begins is rougher than the picture's own joins beside it. A tail of
/// the same scene can join it with a low score, but the row of MCUs in which it begins then joins its neighbours
/// worse than the same columns one row away do: the picture changes gradually there, and the rough join is the seam.
inline constexpr double kForeignSeamContrast = 2;
/// A tail from a picture of another width joins its own rows as roughly as the seam, but far more blockily than the
/// picture's joins above it. Of some 16,000 joins of photographs, none that was not already rougher than the joins
/// beside it was more than 3.1 times as blocky as those above it; such tails were 4.3 to 23 times as blocky.
inline constexpr double kForeignSeamBlockiness = 4;

/// What made a seam worth weighing by its pixels.
enum class SeamDoubt {
    /// Its score: the test rejected the block, or left it undecided.
    Scored,
    /// Nothing in its score but, at most, a sharp rise: the test accepted the block. A large photograph has hundreds
    /// of such seams, and a few of its own are rough: of 2,587 that rose sharply on a card of 200 photographs, 59 were
    /// more than twice as rough as the joins beside them, 3 more than three times. Such a seam is foreign only where
    /// it is rougher than 3, where its rows are blockier than 2 as well, or where it is as blocky as a tail of another
    /// width; of 408 tails of look-alikes, all but one of those that were rougher than 2 are foreign by this too. Over
    /// every seam between 4 KiB clusters, risen or not, of 100 photographs, 30 of 41,825 are foreign by it, and of
    /// 505 look-alike tails 484.
    Rose,
};

/// Whether another picture's tail begins at a seam of `contrast`.
[[nodiscard]] bool isForeignSeam(const jpeg::SeamContrast& contrast, SeamDoubt doubt);

/// Whether a seam that scored `score`, after one that scored `previous`, is worth a look at the pixels: the scores of
/// a picture's own joins change gradually along it, and a rise to more than twice is where a tail of the same scene
/// shows. Below a score of 0.005 a rise is the noise of a smooth picture.
[[nodiscard]] constexpr bool scoreRisesSharply(double previous, double score) {
    return score > 2 * previous && score > 0.005;
}

/// Whether the seam that MCU `mcu` begins may still get a contrast, with `decodedRows` rows of MCUs decoded: two rows
/// below it, a seam that has none never will.
[[nodiscard]] constexpr bool mayYetBeWeighed(uint32_t mcu, uint32_t mcusPerRow, uint32_t decodedRows) {
    return mcu / mcusPerRow + 2 > decodedRows;
}

/// The first row of MCUs whose seams are to be kept for weighing the seams of row `row`: the one above it.
[[nodiscard]] constexpr uint32_t firstRowToKeepFor(uint32_t row) {
    return row > 0 ? row - 1 : 0;
}

/// Decodes `image` from its start until the rows around each of the MCUs `mcus`, in ascending order, are there, and
/// weighs the seam that each begins against the picture's joins beside it (see `jpeg::JpegOutputBuffer::
/// seamContrast`). Nothing for a seam without a row above it, and where the image is progressive or cannot be
/// decoded that far.
[[nodiscard]] std::vector<std::optional<jpeg::SeamContrast>> seamContrasts(ByteView image,
                                                                           std::span<const uint32_t> mcus);

/// An image is decoded for its seams in pieces of this size, small enough that the decode stops soon after the row
/// below the last seam is whole.
inline constexpr size_t kSeamPiece = 16 << 10;

/// Where a decode for seams stood between two pieces of an image, in its image data: a later decode of an image whose
/// first `pieces` pieces are the same can go on from there, where the seams that it weighs lie further on.
struct SeamDecodePoint {
    using Piece = std::shared_ptr<const std::vector<uint8_t>>;

    JpegDecoderState state;
    JpegDecodeStatus status;
    size_t pieces = 0;
    /// The state keeps the seams from this row of MCUs on.
    uint32_t firstKeptRow = 0;
    /// The pieces that the state may still read, by their place in the image; it borrows them.
    std::vector<std::pair<size_t, Piece>> held;

    /// Whether a decode for the seams that begin at `mcus` (ascending) may go on from here: none of their rows, nor
    /// the one above the first, has come yet.
    [[nodiscard]] bool mayServe(std::span<const uint32_t> mcus) const;
};

/// `seamContrasts` over an image of `pieceCount` pieces of `kSeamPiece` bytes (the last may be shorter), of which
/// `piece` gives each in turn. Goes on from `from` where that is given, which must serve the seams (`mayServe`) and
/// come from an image with the same first pieces: that decodes nothing twice and weighs the same. Where `points` is
/// given, adds to it where this decode stood between pieces in the image data.
[[nodiscard]] std::vector<std::optional<jpeg::SeamContrast>> seamContrasts(
    size_t pieceCount, const std::function<SeamDecodePoint::Piece(size_t)>& piece, std::span<const uint32_t> mcus,
    const SeamDecodePoint* from = nullptr, std::vector<SeamDecodePoint>* points = nullptr);

}  // namespace Reassembly

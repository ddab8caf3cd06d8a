#include "carving/carvers/sht/SeamContrast.h"

#include <algorithm>

#include "decoders/jpeg_model/JpegDecoder.h"

namespace Reassembly {
namespace {

/// Small enough that the decode stops soon after the row below the seam is whole.
constexpr size_t kPiece = 16 << 10;
/// Where only the rise of its score drew attention to a seam: so rough that a photograph's own seams hardly are, and
/// how blocky a seam that is merely rough must be too.
constexpr double kRoughestOwnSeam = 3;
constexpr double kBlockyRoughSeam = 2;
/// Near the end of the picture, more of the tails of look-alikes that decode to the end where the photo did join it
/// smoothly: of those that begin in the last five rows of MCUs, 230 of 826 pass the measures above, against 18 of 156
/// ten rows or more before the end. A seam there is foreign already where it is somewhat rougher and somewhat blockier
/// than the joins beside it. Of the seams between 128-byte cuts in the last five rows of 108 small photographs that
/// the measures above let pass, 14 of 4,673 are so, and 172 of those 230 tails; between 4 KiB cuts in the last five
/// rows of 200 photographs of 2 to 13 megapixels, 8 of 2,119 seams.
constexpr uint32_t kRowsNearTheEnd = 5;
/// A seam of only one or two MCUs at the end of the last row is so far more often: 12 of 207 of those photographs' own.
constexpr uint32_t kNarrowestSeamNearTheEnd = 3;
constexpr double kRoughSeamNearTheEnd = 1.3;
constexpr double kBlockySeamNearTheEnd = 1.5;

}  // namespace

bool isForeignSeam(const jpeg::SeamContrast& contrast, SeamDoubt doubt) {
    const double blockiness = contrast.blockiness.value_or(0);
    if (blockiness > kForeignSeamBlockiness) return true;
    if (contrast.rowsBelow < kRowsNearTheEnd && contrast.width >= kNarrowestSeamNearTheEnd &&
        contrast.roughness > kRoughSeamNearTheEnd && blockiness > kBlockySeamNearTheEnd) {
        return true;
    }
    if (doubt == SeamDoubt::Scored || !contrast.blockiness) return contrast.roughness > kForeignSeamContrast;
    return contrast.roughness > kRoughestOwnSeam ||
           (contrast.roughness > kForeignSeamContrast && blockiness > kBlockyRoughSeam);
}

std::vector<std::optional<jpeg::SeamContrast>> seamContrasts(ByteView image, std::span<const uint32_t> mcus) {
    std::vector<std::optional<jpeg::SeamContrast>> contrasts(mcus.size());
    if (!std::ranges::is_sorted(mcus)) return contrasts;
    JpegDecoderState state;
    // The seams are kept from the start, and after each piece let go of down to the row above the next seam's.
    JpegDecodeStatus status{.options = {.noScore = true, .keepSeamsFromRow = 0}};
    size_t next = 0;
    for (ByteView rest = image; !rest.empty() && next < mcus.size();) {
        const ByteView piece = rest.from(0, kPiece);
        rest = rest.from(piece.size());
        if (!decodeJpegBuffer(state, piece, status) || isError(status.status) || status.progressive) break;
        const uint32_t perRow = state.output ? state.scan.mcusPerRow : 0;
        if (perRow == 0) continue;
        for (; next < mcus.size(); ++next) {
            contrasts[next] = state.output->seamContrast(mcus[next]);
            if (!contrasts[next] && mayYetBeWeighed(mcus[next], perRow, status.mcusDecoded / perRow)) break;
        }
        if (next < mcus.size()) state.output->keepSeamsFrom(firstRowToKeepFor(mcus[next] / perRow));
        if (status.status != JpegStatusCode::NeedsMoreData) break;
    }
    // What the end of the image leaves undecided.
    for (; next < mcus.size() && state.output; ++next) contrasts[next] = state.output->seamContrast(mcus[next]);
    return contrasts;
}

}  // namespace Reassembly

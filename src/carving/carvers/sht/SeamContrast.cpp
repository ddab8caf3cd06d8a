#include "carving/carvers/sht/SeamContrast.h"

#include <algorithm>

#include "decoders/jpeg_model/JpegDecoder.h"

namespace Reassembly {
namespace {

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
    const size_t pieces = (image.size() + kSeamPiece - 1) / kSeamPiece;
    const auto piece = [image](size_t index) {
        const ByteView bytes = image.from(index * kSeamPiece, kSeamPiece);
        return std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    };
    return seamContrasts(pieces, piece, mcus);
}

bool SeamDecodePoint::mayServe(std::span<const uint32_t> mcus) const {
    const uint32_t perRow = state.output ? state.scan.mcusPerRow : 0;
    if (perRow == 0 || mcus.empty()) return false;
    const uint32_t firstRow = firstRowToKeepFor(mcus.front() / perRow);
    return firstKeptRow <= firstRow && state.mcuCount <= uint64_t{firstRow} * perRow;
}

std::vector<std::optional<jpeg::SeamContrast>> seamContrasts(size_t pieceCount,
                                                             const std::function<SeamDecodePoint::Piece(size_t)>& piece,
                                                             std::span<const uint32_t> mcus,
                                                             const SeamDecodePoint* from,
                                                             std::vector<SeamDecodePoint>* points) {
    std::vector<std::optional<jpeg::SeamContrast>> contrasts(mcus.size());
    if (!std::ranges::is_sorted(mcus)) return contrasts;
    JpegDecoderState state;
    // The seams are kept from the start, and after each piece let go of down to the row above the next seam's.
    JpegDecodeStatus status{.options = {.noScore = true, .keepSeamsFromRow = 0}};
    uint32_t firstKeptRow = 0;
    size_t index = 0;
    std::vector<std::pair<size_t, SeamDecodePoint::Piece>> held;
    if (from && from->mayServe(mcus)) {
        // No row that these seams read has come, so that the state keeps what a decode from the start would.
        state = from->state;
        status = from->status;
        index = from->pieces;
        held = from->held;
        firstKeptRow = firstRowToKeepFor(mcus.front() / state.scan.mcusPerRow);
        state.output->keepSeamsFrom(firstKeptRow);
    }
    size_t next = 0;
    for (; index < pieceCount && next < mcus.size(); ++index) {
        const SeamDecodePoint::Piece bytes = piece(index);
        held.emplace_back(index, bytes);
        if (!decodeJpegBuffer(state, *bytes, status) || isError(status.status) || status.progressive) break;
        const uint32_t perRow = state.output ? state.scan.mcusPerRow : 0;
        if (perRow == 0) continue;
        for (; next < mcus.size(); ++next) {
            contrasts[next] = state.output->seamContrast(mcus[next]);
            if (!contrasts[next] && mayYetBeWeighed(mcus[next], perRow, status.mcusDecoded / perRow)) break;
        }
        if (next < mcus.size()) {
            firstKeptRow = std::max(firstKeptRow, firstRowToKeepFor(mcus[next] / perRow));
            state.output->keepSeamsFrom(firstKeptRow);
        }
        if (status.status != JpegStatusCode::NeedsMoreData) break;
        // The state reads no byte before the piece in which its source stands, but for what the bit reader took
        // from the end of the one before.
        const size_t firstRead = std::min<size_t>(state.input.consumed() / kSeamPiece, index);
        std::erase_if(held, [&](const auto& kept) { return kept.first + 1 < firstRead; });
        if (points && state.phase == jpeg::Phase::ScanDecode && !state.multiScan) {
            points->push_back({state, status, index + 1, firstKeptRow, held});
        }
    }
    // What the end of the image leaves undecided.
    for (; next < mcus.size() && state.output; ++next) contrasts[next] = state.output->seamContrast(mcus[next]);
    return contrasts;
}

}  // namespace Reassembly

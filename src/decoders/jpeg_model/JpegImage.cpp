/*
 * Feeds a JPEG in memory to the incremental engine piece by piece and paints the samples that it
 * yields. A first pass over the header picks the route. A sequential image is painted while
 * decoding goes on; a progressive one is transformed and painted row by row after the input is
 * used up, since later scans still refine its coefficients. On both routes the target image is
 * handed over for writing only in the painter's last step.
 */
#include "decoders/jpeg_model/JpegImage.h"

#include "decoders/jpeg_model/ImagePainter.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "decoders/jpeg_model/Marker.h"

namespace Reassembly {
namespace {

using namespace jpeg;

/// Small enough for the samples that it yields to stay in the processor's cache.
constexpr size_t kPieceSize = 32 << 10;

/// The next piece never begins with FF, which might make the engine take it for erased memory.
ByteView firstPiece(ByteView data) {
    // If the bytes at 32768 and 32769 are FF and the next is not, the piece is 32770 bytes long.
    size_t size = kPieceSize;
    while (data.u8(size) == kMarkerPrefix) ++size;
    return data.from(0, size);
}

bool decodeSequential(ImageBuffer& image, ByteView data, Reduction reduction) {
    JpegDecoderState state;
    std::optional<ImagePainter> painter;
    const auto paintWhatHasCome = [&] {
        if (!state.output || state.mcuCount == 0) return true;
        if (!painter) painter = ImagePainter::create(state.frame, state.colorSpace, reduction, image.kind);
        if (painter) painter->paintCompleteRows(*state.output->planes());
        return painter.has_value();
    };
    // Without one decoded MCU there is no painter, so data cut short that early fails here
    // although `decodeJpegAll` accepts it.
    return decodeJpegAll(state, data, reduction.x, reduction.y, paintWhatHasCome) && painter &&
           painter->finish(*state.output->planes(), image);
}

bool decodeProgressive(ImageBuffer& image, ByteView data, Reduction reduction) {
    JpegDecoderState state;
    if (!decodeJpegAll(state, data, reduction.x, reduction.y) || !state.progressiveOutput) return false;
    auto painter = ImagePainter::create(state.frame, state.colorSpace, reduction, image.kind);
    if (!painter) return false;

    SamplePlanes planes = makeSamplePlanes(state.frame, reduction);
    for (uint32_t mcuRow = 0; mcuRow < state.frame.totalMcuRows(); ++mcuRow) {
        if (!state.progressiveOutput->transformMcuRow(state.frame, mcuRow, planes)) return false;
        painter->paintCompleteRows(planes);
    }
    return painter->finish(planes, image);
}

}  // namespace

bool decodeJpegAll(JpegDecoderState& state, ByteView data, int scaleX, int scaleY,
                   const std::function<bool()>& afterEachPiece) {
    if (!Reduction{.x = scaleX, .y = scaleY}.isValid()) return false;
    // Without `keepAllPixels` the output buffer makes no planes to paint from.
    JpegDecodeStatus status = {.options = {.scaleX = scaleX, .scaleY = scaleY, .keepAllPixels = true, .noScore = true}};
    // Runs once even for empty data, which the engine refuses. Running out of data while more is
    // wanted is success: the image is cut short.
    do {
        const ByteView piece = firstPiece(data);
        data = data.from(piece.size());
        if (!decodeJpegBuffer(state, piece, status) || isFailure(status.status)) return false;
        if (afterEachPiece && !afterEachPiece()) return false;
    } while (status.status == JpegStatusCode::NeedsMoreData && !data.empty());
    return true;
}

bool decodeJpegImage(ImageBuffer& image, ByteView data, int scaleX, int scaleY) {
    JpegDecodeStatus header;
    if (!parseJpegHeader(data, header)) return false;
    const Reduction reduction = {.x = scaleX, .y = scaleY};
    return header.progressive ? decodeProgressive(image, data, reduction) : decodeSequential(image, data, reduction);
}

}  // namespace Reassembly

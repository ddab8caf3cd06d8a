// The JPEG engine. A stream that is fed in pieces, with a wrong piece tried and undone before each, must end as it does
// when it is fed all at once. The input is a byte of options, a byte for the size of the pieces, and the stream.

#include <deque>

#include "decoders/jpeg_model/JpegDecoder.h"
#include "fuzz/common/Fuzzer.h"
#include "support/Bytes.h"

namespace Reassembly::test {
namespace {

/// A snapshot of a state that keeps all pixels costs as much as the picture.
constexpr uint64_t kMostPixelsKept = 1 << 17;
constexpr size_t kMostPieces = 48;

struct Decode {
    explicit Decode(const JpegOptions& options) : status{.options = options} {}

    [[nodiscard]] Bytes samples() {
        const jpeg::JpegFrame& frame = state.frame;
        jpeg::SamplePlanes planes;
        if (state.output && state.output->planes()) planes = *state.output->planes();
        if (state.progressiveOutput) planes = jpeg::makeSamplePlanes(frame, {});
        for (uint32_t row = 0; state.progressiveOutput && row < frame.totalMcuRows(); ++row) {
            if (!state.progressiveOutput->transformMcuRow(frame, row, planes)) break;
        }
        Bytes all;
        for (const jpeg::SamplePlane& plane : planes) {
            for (uint32_t y = 0; y < frame.height; ++y) append(all, plane.line(y));
        }
        return all;
    }

    JpegDecoderState state;
    JpegDecodeStatus status;
};

JpegOptions optionsFrom(uint8_t bits) {
    const auto bit = [&](int number) { return (bits >> number & 1) != 0; };
    return {.keepAllPixels = bit(0),
            .parseScan = bit(1),
            .parseHuffman = bit(1),
            .estimateScanSize = bit(2),
            .tolerateLongCodes = bit(3),
            .allowSecondSoi = bit(4),
            .allowSecondSof = bit(5),
            .noScore = bit(6)};
}

/// The engine refuses a piece of nothing but FF, as erased memory; so a piece goes on until it holds something else.
ByteView firstPiece(ByteView stream, size_t size) {
    return stream.from(0, std::max(size, std::min(stream.text().find_first_not_of('\xFF'), stream.size()) + 1));
}

/// Each piece is a fragment of two blocks in memory of their own, so that a read beyond a block is found out.
class Pieces {
public:
    const Fragment& add(ByteView piece) {
        Fragment& fragment = fragments_.emplace_back(blocks_.size());
        for (const ByteView half : {piece.from(0, piece.size() / 2), piece.from(piece.size() / 2)}) {
            if (half.empty()) continue;
            fragment.addBlock(&blocks_.emplace_back(blocks_.size(), memory_.emplace_back(half.begin(), half.end())));
        }
        return fragment;
    }

private:
    std::deque<Bytes> memory_;
    std::deque<MemoryBlock> blocks_;
    std::deque<Fragment> fragments_;
};

/// False when the engine took a piece for erased memory, which it would not have done inside the whole.
bool feedInPieces(Decode& decode, ByteView stream, size_t pieceSize, Pieces& pieces) {
    Decode snapshot = decode;
    for (ByteView rest = stream; !rest.empty();) {
        snapshot = decode;
        decodeJpegBuffer(decode.state, stream.from(rest.size() - 1, pieceSize), decode.status);
        decode = snapshot;

        const ByteView piece = firstPiece(rest, pieceSize);
        rest = rest.from(piece.size());
        decodeJpegFragment(decode.state, pieces.add(piece), decode.status);
        require(decode.status.score >= 0 && decode.status.score <= 1, "a score lies between 0 and 1");
        if (decode.status.status == JpegStatusCode::Garbage && piece.u8(0) == 0xFF) return false;
        if (decode.status.status != JpegStatusCode::NeedsMoreData) break;
    }
    return true;
}

}  // namespace

void fuzz(ByteView input) {
    const ByteView stream = input.from(2);
    if (stream.empty()) return;
    const size_t pieceSize = 1 + input.u8(1) + stream.size() / kMostPieces;

    JpegDecodeStatus header{.options = optionsFrom(input.u8(0))};
    parseJpegHeader(stream, header);

    Decode whole(optionsFrom(input.u8(0)));
    decodeJpegBuffer(whole.state, stream, whole.status);
    const bool isLarge = uint64_t{whole.state.frame.width} * whole.state.frame.height > kMostPixelsKept;
    if (isLarge && (whole.status.options.keepAllPixels || whole.state.progressiveOutput)) return;

    Pieces pieces;
    Decode pieced(whole.status.options);
    if (!feedInPieces(pieced, stream, pieceSize, pieces)) return;

    require(pieced.status.status == whole.status.status, "pieces end as the whole does");
    if (isError(whole.status.status)) return;
    require(pieced.state.mcuCount == whole.state.mcuCount, "pieces give as many MCUs");
    require(pieced.status.flags == whole.status.flags, "pieces give the same warnings");
    // After a second frame header, the samples may no longer be those of the state's frame.
    const bool hasSamples = whole.status.options.keepAllPixels && !whole.status.options.allowSecondSof;
    require(!hasSamples || pieced.samples() == whole.samples(), "pieces give the same samples");
    if (whole.status.status != JpegStatusCode::Complete) return;
    require(pieced.state.input.consumed() == whole.state.input.consumed(), "pieces give the same length");
}

}  // namespace Reassembly::test

/*
 * Rebuilds RGB rows from inflated bytes that arrive in pieces of any size. `putDecodedBytes` fills
 * `current_` up to one scanline; `finishScanline` then unfilters it against `previous_`, spreads
 * its pixels over the picture and moves on to the next row or pass. A picture without interlace is
 * a single pass with steps of 1, so both sorts take the same path. `passes_` shrinks from the
 * front, and once it is empty the picture is complete.
 */
#include "decoders/png_model/PngPixelWriter.h"

#include <cstdlib>

#include "decoders/shared/ImageBuffer.h"
#include "utils/Arithmetic.h"

namespace Reassembly {
namespace {

constexpr size_t kRgbSize = 3;

enum class Filter : uint8_t { None, Sub, Up, Average, Paeth };

// The distances from the prediction left + above - aboveLeft, with the terms that cancel left out.
// For 10, 20 and 12 they are 8, 2 and 6, so `above` wins. Ties must go to left, then above, as
// they did when the file was encoded.
int paeth(int left, int above, int aboveLeft) {
    const int toLeft = std::abs(above - aboveLeft);
    const int toAbove = std::abs(left - aboveLeft);
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return left;
    return toAbove <= toAboveLeft ? above : aboveLeft;
}

/// ISO/IEC 15948, 9.2. `step` is the distance to the same byte of the pixel on the left. Bytes outside the picture
/// count as 0, which is what a view reads there.
void unfilter(Filter filter, std::span<uint8_t> line, ByteView above, size_t step) {
    // A view of the very line that is being restored: the filters need the restored bytes on the
    // left, so the loop has to run upwards. For the first pixel `i - step` wraps to a huge index,
    // which is outside the view and reads as 0.
    const ByteView done(line);
    const auto add = [&](auto predict) {
        for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(line[i] + predict(i, i - step));
    };
    // A filter type above 4 matches no case and leaves the line as it is.
    switch (filter) {
        case Filter::None: return;
        case Filter::Sub: return add([&](size_t, size_t left) { return done.u8(left); });
        case Filter::Up: return add([&](size_t at, size_t) { return above.u8(at); });
        case Filter::Average: return add([&](size_t at, size_t left) { return (done.u8(left) + above.u8(at)) / 2; });
        case Filter::Paeth:
            return add([&](size_t at, size_t left) { return paeth(done.u8(left), above.u8(at), above.u8(left)); });
    }
}

/// Sample number `index` of a scanline; of a 16-bit sample, its high byte.
uint8_t sampleAt(ByteView samples, size_t index, unsigned depth) {
    const uint64_t bit = uint64_t{index} * depth;
    const uint8_t byte = samples.u8(bit / 8);
    if (depth >= 8) return byte;
    // Samples are packed from the high bit down. Sample 5 at depth 2 starts at bit 10: byte 1,
    // shifted right by 8 - 2 - 2 = 4 and masked with 3.
    return byte >> (8 - depth - bit % 8) & ((1 << depth) - 1);
}

/// (value * alpha + 255 * (255 - alpha)) / 255, rounded, without a division.
uint8_t overWhite(uint8_t value, uint8_t alpha) {
    // For value 100 and alpha 128 the sum is 45313; adding its own high byte, 177, and shifting
    // gives 177, where the exact quotient is 177.2.
    const unsigned scaled = value * alpha + 255 * (255 - alpha) + 128;
    return static_cast<uint8_t>((scaled + (scaled >> 8)) >> 8);
}

}  // namespace

bool PngPixelWriter::canWrite(const PngHeader& header) {
    return header.bitsPerPixel() != 0 && header.width != 0 && header.height != 0 &&
           isWithinPixelLimit(header.width, header.height);
}

PngPixelWriter::PngPixelWriter(const PngHeader& header, const PngPalette& palette)
    : header_(header), palette_(palette) {
    // Both tables are static because `passes_` goes on pointing into them after the constructor.
    // The rows of `kAdam7` are in the order in which the stream carries the passes.
    static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    passes_ = header.interlace ? std::span<const Pass>(kAdam7) : kWhole;
    startPass();
}

bool PngPixelWriter::putDecodedBytes(ByteView bytes) {
    while (!bytes.empty()) {
        if (passes_.empty()) return false;
        // Takes no more than the line still lacks. A full line is finished at once, so there is
        // room on every turn and the loop advances.
        const ByteView piece = bytes.from(0, lineBytes_ - current_.size());
        current_.insert(current_.end(), piece.begin(), piece.end());
        bytes = bytes.from(piece.size());
        if (current_.size() == lineBytes_) finishScanline();
    }
    return true;
}

std::vector<uint8_t> PngPixelWriter::takePixels() {
    // Rows that never arrived are added as zeros, which is black.
    rgb_.resize(kRgbSize * header_.width * header_.height);
    return std::move(rgb_);
}

void PngPixelWriter::startPass() {
    // A small picture has passes without pixels, and they carry no data.
    while (!passes_.empty() && (passes_[0].firstColumn >= header_.width || passes_[0].firstRow >= header_.height)) {
        passes_ = passes_.subspan(1);
    }
    if (passes_.empty()) return;
    columns_ = ceilDiv(header_.width - passes_[0].firstColumn, passes_[0].columnStep);
    y_ = passes_[0].firstRow;
    // One byte for the filter type, then the pixels rounded up to whole bytes: 10 pixels of 1 bit
    // make 1 + 2 = 3.
    lineBytes_ = 1 + ceilDiv(uint64_t{columns_} * header_.bitsPerPixel(), 8);
    // The first line of a pass must not be predicted from the last line of the pass before it.
    previous_.clear();
}

void PngPixelWriter::finishScanline() {
    const auto samples = std::span(current_).subspan(1);
    // `previous_` still has its filter-type byte in front, hence `from(1)`. The step is at least
    // 1, also for pixels smaller than a byte; 48-bit pixels have a step of 6.
    unfilter(static_cast<Filter>(current_[0]), samples, ByteView(previous_).from(1),
             ceilDiv(header_.bitsPerPixel(), 8));
    // Uses `y_` and the current pass, so it has to run before either advances.
    writeScanline(samples);
    current_.swap(previous_);
    current_.clear();

    y_ += passes_[0].rowStep;
    if (y_ < header_.height) return;
    passes_ = passes_.subspan(1);
    startPass();
}

void PngPixelWriter::writeScanline(ByteView samples) {
    // The picture grows with the rows that arrive, so a header's claim alone touches no memory.
    const size_t rowSize = kRgbSize * header_.width;
    rgb_.reserve(rowSize * header_.height);
    // Later passes return to the upper rows, and the maximum keeps them from cutting off what is
    // already there.
    rgb_.resize(std::max(rgb_.size(), rowSize * (y_ + 1)));

    const Pass pass = passes_[0];
    uint8_t* row = &rgb_[rowSize * y_];
    for (size_t column = 0; column < columns_; ++column) {
        writePixel(samples, column, row + kRgbSize * (pass.firstColumn + column * pass.columnStep));
    }
}

void PngPixelWriter::writePixel(ByteView samples, size_t column, uint8_t* rgb) const {
    const unsigned depth = header_.bitDepth;
    const auto sample = [&](size_t index) { return sampleAt(samples, index, depth); };
    switch (header_.colorType) {
        case PngColorType::Gray:
            // Stretches shallow samples to the full range: the factor is 255, 85 or 17 for depths
            // 1, 2 and 4, so a 2 at depth 2 becomes 170.
            std::fill_n(rgb, kRgbSize, depth < 8 ? sample(column) * (255 / ((1 << depth) - 1)) : sample(column));
            break;
        case PngColorType::GrayAlpha:
            std::fill_n(rgb, kRgbSize, overWhite(sample(2 * column), sample(2 * column + 1)));
            break;
        // An index past the palette copies nothing, and the pixel stays black.
        case PngColorType::Indexed: std::ranges::copy(palette_[sample(column)], rgb); break;
        case PngColorType::TrueColor:
            for (size_t i = 0; i < kRgbSize; ++i) rgb[i] = sample(3 * column + i);
            break;
        case PngColorType::TrueColorAlpha:
            for (size_t i = 0; i < kRgbSize; ++i) rgb[i] = overWhite(sample(4 * column + i), sample(4 * column + 3));
            break;
    }
}

}  // namespace Reassembly

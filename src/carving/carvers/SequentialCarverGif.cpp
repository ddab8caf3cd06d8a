#include "carving/carvers/SequentialCarverGif.h"

#include <algorithm>

#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;

constexpr size_t kSignatureSize = 6;
constexpr size_t kHeaderSize = 13;  // With the logical screen descriptor.
constexpr size_t kExtensionHeaderSize = 2;
constexpr size_t kImageDescriptorSize = 10;
constexpr size_t kCodeSizeSize = 1;

// How much data one item may hold before the walk takes it for foreign bytes.
constexpr uint64_t kLargestExtension = 2 << 20;
constexpr uint64_t kImageBytesPerPixel = 2;
constexpr uint64_t kSmallestImageLimit = 512;
constexpr uint64_t kLargestImageLimit = 10 << 20;
constexpr int kStrayZerosAllowed = 2;

bool hasSignature(ByteView bytes) {
    return bytes.matches(0, "GIF89a") || bytes.matches(0, "GIF87a");
}

/// The bytes of the colour table that the flags of a screen or image descriptor announce.
uint64_t colourTableSize(uint8_t flags) {
    constexpr uint8_t kHasTable = 0x80;
    constexpr uint8_t kSizeBits = 0x07;
    return flags & kHasTable ? 3 * (2U << (flags & kSizeBits)) : 0;
}

/// One walk over a GIF data stream (GIF89a, appendix B).
class GifWalk {
public:
    explicit GifWalk(const io::WindowReader& file) : file_(file) {}

    Carve run() {
        Step step = skipHeader();
        while (step == Step::GoOn) step = skipItem();
        if (step == Step::Finished) return endFound(file_, position_);
        return step == Step::Missing ? blockMissing(file_, lastItem_) : stopped(file_, lastItem_);
    }

private:
    enum class Step { GoOn, Finished, Broken, Missing };

    Step skipHeader() {
        const auto header = file_.copy<kHeaderSize>(position_);
        if (!header) return Step::Missing;
        position_ += kHeaderSize + colourTableSize(ByteView(*header).u8(10));
        return Step::GoOn;
    }

    Step skipItem() {
        const auto introducer = file_.u8(position_);
        if (!introducer) return Step::Missing;
        switch (*introducer) {
            case kExtensionIntroducer: return skipExtension();
            case kImageSeparator: return skipImage();
            case kTrailer: return skipTrailer();
            case 0: return skipStrayZero();
            default: return Step::Broken;
        }
    }

    Step skipExtension() {
        lastItem_ = position_;
        position_ += kExtensionHeaderSize;
        return skipSubBlocks(kLargestExtension);
    }

    Step skipImage() {
        lastItem_ = position_;
        const auto bytes = file_.copy<kImageDescriptorSize>(position_);
        if (!bytes) return Step::Missing;
        const ByteView descriptor = *bytes;
        const uint64_t pixels = uint64_t{descriptor.u16le(5)} * descriptor.u16le(7);
        if (pixels == 0) return Step::Broken;

        position_ += kImageDescriptorSize + colourTableSize(descriptor.u8(9)) + kCodeSizeSize;
        return skipSubBlocks(std::clamp(pixels * kImageBytesPerPixel, kSmallestImageLimit, kLargestImageLimit));
    }

    Step skipTrailer() {
        lastItem_ = ++position_;
        // A GIF that begins a block is the next file on the medium, and gets a header hit of its own.
        if (position_ % file_.blockSize() == 0) return Step::Finished;
        const auto next = file_.copy<kSignatureSize>(position_);
        return next && hasSignature(*next) ? skipHeader() : Step::Finished;
    }

    Step skipStrayZero() {
        ++position_;
        return ++strayZeros_ <= kStrayZerosAllowed ? Step::GoOn : Step::Broken;
    }

    Step skipSubBlocks(uint64_t limit) {
        const uint64_t first = position_;
        while (position_ - first <= limit) {
            const auto length = file_.u8(position_);
            if (!length) return Step::Missing;
            position_ += 1 + *length;
            if (*length == 0) return Step::GoOn;
        }
        return Step::Broken;
    }

    const io::WindowReader& file_;
    uint64_t position_ = 0;
    uint64_t lastItem_ = 0;  ///< Where the last item that the walk began starts.
    int strayZeros_ = 0;
};

}  // namespace

Carve SequentialCarverGif::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    const ByteView header = window.find(start);
    if (header.empty()) return blockMissing(file);

    const uint16_t screenWidth = header.u16le(6);
    const uint16_t screenHeight = header.u16le(8);
    if (!hasSignature(header) || screenWidth == 0 || screenHeight == 0) return failed(file);
    return GifWalk(file).run();
}

}  // namespace Reassembly

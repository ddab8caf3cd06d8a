#include "carving/carvers/SequentialCarverGif.h"

#include "carving/carvers/Outcomes.h"
#include "decoders/gif_model/GifFormat.h"

namespace Reassembly {
namespace {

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

    /// The next bytes, wherever the medium's blocks end. Nothing when one of them is not loaded.
    template <size_t Size>
    [[nodiscard]] std::optional<std::array<uint8_t, Size>> readWindow() const {
        return file_.copy<Size>(position_);
    }

    Step skipHeader() {
        const auto bytes = readWindow<gif::Header::kSize>();
        if (!bytes) return Step::Missing;
        position_ += gif::Header{*bytes}.distanceToBlocks();
        return Step::GoOn;
    }

    Step skipItem() {
        const auto introducer = file_.u8(position_);
        if (!introducer) return Step::Missing;
        switch (*introducer) {
            case gif::kExtension: return skipExtension();
            case gif::kImage: return skipImage();
            case gif::kTrailer: return skipTrailer();
            case gif::kStrayZero: return skipStrayZero();
            default: return Step::Broken;
        }
    }

    Step skipExtension() {
        lastItem_ = position_;
        position_ += gif::kExtensionHeaderSize;
        return skipSubBlocks(gif::kLargestExtension);
    }

    Step skipImage() {
        lastItem_ = position_;
        const auto bytes = readWindow<gif::ImageDescriptor::kSize>();
        if (!bytes) return Step::Missing;
        const gif::ImageDescriptor image{*bytes};
        if (image.pixels() == 0) return Step::Broken;

        position_ += image.distanceToData();
        return skipSubBlocks(image.largestData());
    }

    Step skipTrailer() {
        lastItem_ = ++position_;
        // A GIF that begins a block is the next file on the medium, and gets a header hit of its own.
        if (position_ % file_.blockSize() == 0) return Step::Finished;
        const auto next = readWindow<gif::kSignatureSize>();
        return next && gif::hasSignature(*next) ? skipHeader() : Step::Finished;
    }

    Step skipStrayZero() {
        ++position_;
        return ++strayZeros_ <= gif::kMostStrayZeros ? Step::GoOn : Step::Broken;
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
    if (!gif::hasSignature(header) || !gif::Header{header}.hasScreen()) return failed(file);
    return GifWalk(file).run();
}

}  // namespace Reassembly

/*
 * Turns a BMP, JPEG or PNG into a BMP of a wanted size. `scale` measures the source, settles the
 * target from that, decodes into a temporary BMP and resizes this into the destination. The size
 * has to be known before decoding, since a JPEG's reduction depends on it. A step that fails ends
 * the work, and the destination is handed only to the last one.
 */
#include "decoders/shared/ImageScaler.h"

#include "decoders/jpeg_model/JpegImage.h"
#include "decoders/png_model/PngModel.h"
#include "decoders/shared/BmpUtils.h"
#include "decoders/shared/MetaDataReader.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using Size = ImageScaler::Size;

bool fail(int line, std::string_view text) {
    diagnose("decoders/shared/ImageScaler:", line, ": ", text);
    return false;
}

bool failForLackOfSize() {
    return fail(80, "Failed to obtain height and width of the image.");
}

/// From the header, unless the buffer knows it already.
std::optional<Size> measure(ImageBuffer image) {
    if (image.width != 0 && image.height != 0) return Size{image.width, image.height};
    if (image.type == FileType::Png) {
        const auto header = PngModel::getHeader(image.bytes());
        return header ? std::optional(Size{header->width, header->height}) : std::nullopt;
    }
    // Both readers write the dimensions into `image`, which was passed by value, so the caller's
    // buffer keeps its own.
    const bool read = image.type == FileType::Jpeg ? MetaDataReader::setJpegDimensions(image.type, image)
                                                   : BmpUtils::ReadHeader(image);
    return read ? std::optional(Size{image.width, image.height}) : std::nullopt;
}

/// A JPEG is reduced while it is decoded, so that a large photo is never held at full size for a small preview.
bool decodeToBmp(const ImageBuffer& source, Size size, Size target, ImageBuffer& bmp) {
    // Each side has its own factor: 4000 pixels down to 480 is a ratio of 8.33, which gives 8 and
    // leaves about 500 for `Resize`. An enlargement gives 1.
    const auto reduction = [](double from, double to) { return ImageScaler::getReductionFactor(from / to); };
    switch (source.type) {
        case FileType::Jpeg:
            return decodeJpegImage(bmp, source.bytes(), reduction(size.width, target.width),
                                   reduction(size.height, target.height));
        case FileType::Png: return PngModel().decodeImage(bmp, source.bytes()) || failForLackOfSize();
        // The bytes are only borrowed, as `bmp` does not outlive the call to `scale`.
        default: return bmp.setData(source.bytes()) && BmpUtils::ReadHeader(bmp);
    }
}

}  // namespace

bool ImageScaler::scale(const ImageBuffer& source, Size wanted, ImageBuffer& destination) {
    if (source.bytes().empty()) return fail(25, "empty input image.");
    const bool canDecode =
        source.type == FileType::Bmp || source.type == FileType::Jpeg || source.type == FileType::Png;
    if (!canDecode || destination.type != FileType::Bmp) return fail(33, "Invalid image type.");

    const auto size = measure(source);
    if (!size) return failForLackOfSize();
    const auto target = computeTargetSize(*size, wanted);
    if (!target) return fail(87, "Invalid parameters.");

    ImageBuffer bmp(FileType::Bmp);
    return decodeToBmp(source, *size, *target, bmp) &&
           BmpUtils::Resize(destination, bmp, target->width, target->height);
}

std::optional<Size> ImageScaler::computeTargetSize(Size source, Size wanted) {
    if (wanted == Size()) {
        diagnose(" Width and height cannot be both zero.");
        return std::nullopt;
    }
    if (source.pixels() == 0) {
        diagnose(" Empty image?");
        return std::nullopt;
    }
    // A picture of 4000 x 3000 wanted 150 high becomes 4000 * 150 / 3000 = 200 wide. The product
    // of two 32-bit sides fits in 64 bits, and the check above rules out a divisor of 0. The clamp
    // gives very thin pictures at least 1 pixel and keeps the cast from wrapping.
    const auto inProportion = [](uint64_t side, uint64_t to, uint64_t from) {
        return static_cast<uint32_t>(std::clamp<uint64_t>(side * to / from, 1, UINT32_MAX));
    };
    if (wanted.width == 0) wanted.width = inProportion(source.width, wanted.height, source.height);
    if (wanted.height == 0) wanted.height = inProportion(source.height, wanted.width, source.width);
    if (wanted.pixels() > kMostPixels) return std::nullopt;
    return wanted;
}

int32_t ImageScaler::getReductionFactor(double ratio) {
    for (const int32_t factor : {8, 4, 2}) {
        if (ratio >= factor) return factor;
    }
    return 1;
}

}  // namespace Reassembly

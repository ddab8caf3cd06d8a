// The decoder of each image format, with the metadata reader and the scaler. The input is a byte for the file type, a
// byte for the size of the preview, and the file.

#include "decoders/DecoderFactory.h"
#include "decoders/bmp_model/DecoderBmp.h"
#include "decoders/jpeg_model/JpegImage.h"
#include "decoders/png_model/PngModel.h"
#include "decoders/raw/DecoderRawCiff.h"
#include "decoders/raw/DecoderRawTiff.h"
#include "decoders/shared/BmpUtils.h"
#include "decoders/shared/ImageScaler.h"
#include "decoders/shared/MetaDataReader.h"
#include "fuzz/common/Fuzzer.h"
#include "support/Bytes.h"
#include "utils/Crc32.h"

namespace Reassembly::test {
namespace {

constexpr uint32_t kBlockSize = 512;
/// A larger picture takes the same paths, only more slowly.
constexpr uint64_t kMostPixelsScaled = 1 << 20;

/// No change to a PNG would get past its checksums otherwise.
void mendChecksums(Bytes& png) {
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kField = 4;
    const ByteView view(png);
    // A chunk is a length, a type, its data and a checksum, so three fields of four bytes surround
    // the data. With a length of 13 at offset 8, the checksum covers the 17 bytes from 12 on and
    // is written at 29, and the next chunk starts at 33. The walk ends at the first chunk that
    // does not fit.
    for (size_t at = kSignatureSize; view.has(at, 3 * kField + view.u32be(at)); at += 3 * kField + view.u32be(at)) {
        const ByteView body = view.slice(at + kField, kField + view.u32be(at));
        putField(png, at + kField + body.size(), crc32(body), kField, ByteOrder::Big);
    }
}

// Takes the image by value, because the BMP and JPEG readers leave the width and height in the
// buffer they are given. The caller's image stays unchanged.
ImageScaler::Size claimedSize(ImageBuffer image) {
    if (image.type == FileType::Png) {
        const PngHeader header = PngModel::getHeader(image.bytes()).value_or(PngHeader());
        return {header.width, header.height};
    }
    if (image.type == FileType::Bmp) BmpUtils::ReadHeader(image);
    MetaDataReader::setJpegDimensions(image.type, image);
    return {image.width, image.height};
}

void preview(const ImageBuffer& image, ImageScaler::Size wanted) {
    touch(image.bytes());
    const ImageScaler::Size size = claimedSize(image);
    const auto target = ImageScaler::computeTargetSize(size, wanted);
    // A few bytes can claim a huge picture, so both sizes are checked before any scaling. A
    // picture of 1024 by 1024 is just within the limit.
    if (size.pixels() > kMostPixelsScaled || (target && target->pixels() > kMostPixelsScaled)) return;

    ImageBuffer scaled(FileType::Bmp);
    // A refusal is a valid result for damaged input. Only a preview that was made has to be whole.
    if (!ImageScaler::scale(image, wanted, scaled)) return;
    require(checkBmpHeader(scaled.bytes()) == scaled.size(), "a preview is a whole BMP");
}

/// The scaler asks only for BMPs.
void decodeToPixels(const ImageBuffer& image, PixelKind kind) {
    ImageBuffer pixels(image.type, 0, kind);
    if (image.type == FileType::Jpeg) decodeJpegImage(pixels, image.bytes(), 1, 1);
    if (image.type == FileType::Png) (void)PngModel().decodeImage(pixels, image.bytes());
    touch(pixels.bytes());
}

void decode(Decoder& decoder, FileType type, ByteView file, DecodeFlags flags, ImageScaler::Size wanted) {
    RecoveredFile result(type);
    if (!decoder.decode(file, flags, result, kBlockSize)) return;
    for (const ImageList& list : {result.thumbnails, result.images, result.otherImages}) {
        for (const ImageBuffer& image : list) preview(image, wanted);
    }
}

}  // namespace

void fuzz(ByteView input) {
    const auto type = static_cast<FileType>(input.u8(0));
    // One byte gives both sides in steps of three, from 0 to 45: 0x53 asks for 15 by 9.
    const ImageScaler::Size wanted{.width = input.u8(1) / 16U * 3, .height = input.u8(1) % 16U * 3};
    Bytes file(input.from(2).begin(), input.from(2).end());
    if (type == FileType::Png) mendChecksums(file);

    ImageBuffer image(type);
    if (!image.setData(file)) return;
    preview(image, wanted);
    // The limit inside preview does not cover direct decoding or the DecodePreview pass below, so
    // both depend on this flag.
    const bool isSmall = claimedSize(image).pixels() <= kMostPixelsScaled;
    if (isSmall) decodeToPixels(image, static_cast<PixelKind>(input.u8(1) % 3));
    (void)checkBmpHeader(file);
    (void)DecoderRawCiff::checkDirectory(file);
    (void)DecoderRawTiff::estimateFileSize(file);

    const auto decoder = makeDecoder(type);
    if (!decoder) return;
    // Each pass starts with an empty result, so nothing found under one set of flags carries over
    // to the next.
    decode(*decoder, type, file, {DecodeFileSize, DecodeMetadata, DecodeThumbnails}, wanted);
    decode(*decoder, type, file, DecodeProperties, wanted);
    if (isSmall) decode(*decoder, type, file, DecodePreview, wanted);
}

}  // namespace Reassembly::test

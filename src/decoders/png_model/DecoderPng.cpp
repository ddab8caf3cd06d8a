/*
 * Answers a decode request for PNG data in up to three independent steps, chosen by the flags: a
 * preview image, a file size and a list of properties. PngModel does the parsing, and the helpers
 * here turn its answers into entries of the shared result. Each step that runs overwrites the
 * outcome of the one before.
 */
#include "decoders/png_model/DecoderPng.h"

#include "decoders/png_model/PngModel.h"

namespace Reassembly {
namespace {

const char* nameOf(PngColorType type) {
    switch (type) {
        case PngColorType::Gray: return "GrayScale";
        case PngColorType::TrueColor: return "TrueColor";
        case PngColorType::Indexed: return "IndexColor";
        case PngColorType::GrayAlpha: return "GrayScale With Alpha";
        case PngColorType::TrueColorAlpha: return "TrueColor With Alpha";
    }
    // `PngHeader::parse` casts the colour type byte unchecked, so a value may match no case.
    return "";
}

bool addPreview(ByteView data, ImageList& images) {
    ImageBuffer image(FileType::Bmp);
    // Nothing is appended until the decode has succeeded, so a failure leaves the list as it was.
    if (!PngModel().decodeImage(image, data)) return false;
    images.push_back(std::move(image));
    return true;
}

bool addProperties(ByteView data, PropertyList& properties) {
    const auto header = PngModel::getHeader(data);
    if (!header) return false;
    const PropertyList found{
        ImageProperty::integer("Width", header->width),
        ImageProperty::integer("Height", header->height),
        ImageProperty::integer("BitDepth", header->bitDepth),
        {"ColorType", nameOf(header->colorType), PropertyType::Integer},
        {"InterlaceMethod", header->interlace ? "Adam 7 Interlace" : "No Interlace", PropertyType::Integer},
    };
    properties.insert(properties.end(), found.begin(), found.end());
    return true;
}

}  // namespace

bool DecoderPng::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    bool found = false;
    if (flags.has(DecodePreview)) found = addPreview(data, result.images);
    if (flags.has(DecodeFileSize)) {
        // A size of 0 stands for an end that was not found.
        result.fileSize = PngModel::findEnd(data).value_or(0);
        found = result.fileSize != 0;
    }
    if (flags.has(DecodeProperties)) found = addProperties(data, result.properties);
    return found;
}

}  // namespace Reassembly

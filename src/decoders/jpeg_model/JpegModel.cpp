/*
 * Gathers what a JPEG's headers tell, and does only the work that the flags ask for. One header
 * parse serves both the property list and the thumbnail search, which it confines to the header's
 * bytes. Metadata, thumbnails and properties collect in a record of their own that joins the
 * caller's result at the end, while the file length goes straight into that result. The length
 * search parses the header again for itself, as it can also be called alone.
 */
#include "decoders/jpeg_model/JpegModel.h"

#include "decoders/jpeg_model/JpegDecoder.h"
#include "decoders/jpeg_model/Marker.h"
#include "decoders/shared/MetaDataReader.h"
#include "utils/Arithmetic.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using jpeg::kEoiBytes;
using jpeg::kSoiBytes;

constexpr size_t kNotFound = std::string_view::npos;
constexpr int kSampleDepth = 8;

/// Nothing unless the parse came as far as the frame header.
std::optional<JpegDecodeStatus> parseHeader(ByteView data) {
    JpegDecodeStatus status{.options = {.parseScan = true}};
    if (!parseJpegHeader(data, status) || !status.sofSeen) return std::nullopt;
    return status;
}

PropertyList propertiesOf(const JpegDecodeStatus& header) {
    // A width of 1000 with MCUs 16 pixels wide gives 1008. An MCU side of 0 gives 0, as there is
    // nothing to round to.
    const auto padded = [](uint32_t side, uint32_t mcuSide) { return mcuSide == 0 ? 0 : roundUp(side, mcuSide); };
    return {
        ImageProperty::integer("Width", header.width),
        ImageProperty::integer("Height", header.height),
        ImageProperty::integer("HeaderLength", header.headerLength),
        ImageProperty::integer("Depth", kSampleDepth),
        ImageProperty::integer("NumComponents", header.components),
        {"ColorSpace", jpegColorSpaceName(header.colorSpace), PropertyType::Text},
        {"Type", header.progressive ? "Progressive" : "Sequential", PropertyType::Text},
        ImageProperty::integer("PaddedWidth", padded(header.width, header.mcuWidth)),
        ImageProperty::integer("PaddedHeight", padded(header.height, header.mcuHeight)),
    };
}

/// Adds the JPEGs that lie in the file's header segments behind those in `thumbnails`, which borrow the file's bytes.
/// Cameras keep them in maker notes and segments of their own. False when there is no memory for one.
bool addUnlistedThumbnails(ByteView header, ImageList& thumbnails) {
    // Beginning behind the furthest listed thumbnail keeps the search from adding it twice. The
    // pointer difference has a meaning only because those thumbnails point into the same buffer as
    // `header`.
    size_t position = kSoiBytes.size();
    for (const ImageBuffer& listed : thumbnails)
        position = std::max<size_t>(position, listed.bytes().end() - header.begin());

    while (true) {
        const size_t start = header.text().find(kSoiBytes, position);
        // Without a start marker, `start` is `npos`, from where nothing is found either, so the
        // test of `end` covers both.
        const size_t end = header.text().find(kEoiBytes, start);
        if (end == kNotFound) return true;
        // Moved on before the parse, so that a corrupt candidate is not found again.
        position = end + kEoiBytes.size();

        const ByteView jpeg = header.slice(start, position - start);
        const auto status = parseHeader(jpeg);
        if (!status) {
            diagnose("decoders/jpeg_model/JpegModel:113: Embedded thumbnail appears to be corrupt.");
            continue;
        }
        ImageBuffer& thumbnail = thumbnails.emplace_back(FileType::Jpeg);
        thumbnail.width = status->width;
        thumbnail.height = status->height;
        if (!thumbnail.setData(jpeg, ImageBuffer::Storage::Copy)) return false;
    }
}

}  // namespace

bool JpegModel::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) {
    const auto header = flags.hasAny({DecodeMetadata, DecodeProperties}) ? parseHeader(data) : std::nullopt;
    RecoveredFile found(FileType::Jpeg);
    if (flags.has(DecodeMetadata)) {
        MetaDataReader::extractMetaData(data, FileType::Jpeg, found.metadata, found.thumbnails);
        if (header && !addUnlistedThumbnails(data.from(0, header->headerLength), found.thumbnails)) return false;
    }
    if (flags.has(DecodeProperties) && header) found.properties = propertiesOf(*header);
    if (flags.has(DecodeFileSize)) result.fileSize = findEnd(data, blockSize);

    const bool listedAny = result.append(std::move(found));
    // A length alone is enough for success. The flag is tested again because without it `fileSize`
    // still holds what the caller left there.
    return listedAny || (flags.has(DecodeFileSize) && result.fileSize != 0);
}

uint32_t JpegModel::findEnd(ByteView data, uint32_t blockSize) {
    // Without a scan, any end marker would be a thumbnail's.
    const auto header = parseHeader(data);
    if (!header || !header->sosSeen || blockSize == 0) return 0;

    // The marker may straddle the boundary, so the search begins one byte before the last block.
    const size_t lastBlock = (data.size() - 1) / blockSize * blockSize;
    // With 10000 bytes in blocks of 4096, the last block begins at 8192 and the search at 8191. A
    // header that reaches further moves the start to `headerLength`: the 1 added cancels the 1
    // subtracted, and also keeps a `lastBlock` of 0 from wrapping round.
    const size_t end = data.text().find(kEoiBytes, std::max<size_t>(header->headerLength + 1, lastBlock) - 1);
    return end == kNotFound ? 0 : static_cast<uint32_t>(end + kEoiBytes.size());
}

std::string jpegColorSpaceName(JpegColorSpace colorSpace) {
    switch (colorSpace) {
        case JpegColorSpace::Rgb: return "RGB";
        case JpegColorSpace::YCbCr: return "YCbCr";
        case JpegColorSpace::GrayScale: return "GrayScale";
        case JpegColorSpace::Cmyk: return "CMYK";
        case JpegColorSpace::Ycck: return "YCCK";
        case JpegColorSpace::Rgba: return "RGBA";
        // `JpegColorSpace::Unknown` has no case of its own, so it brings the diagnostic too.
        default: diagnose("Uknown colorspace: ", colorSpace); return "Unknown";
    }
}

}  // namespace Reassembly

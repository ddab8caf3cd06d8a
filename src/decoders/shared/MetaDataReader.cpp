/*
 * Lists the Exif and IPTC entries of an image in memory and finds the JPEGs embedded in it.
 * `extractMetaData` lets `readEntries` recognise the format from the bytes, prune what would be
 * too costly, and decode the rest into `Entries`. The file type passed in only decides which
 * entries `thumbnailSources` names. `locate` turns these into a slice of the original bytes, not
 * of a pruned copy; TIFF entries are pruned by zeroing them in place, which leaves the offsets of
 * the others valid.
 */
#include "decoders/shared/MetaDataReader.h"

#include <exiv2/cr2image.hpp>
#include <exiv2/crwimage.hpp>
#include <exiv2/error.hpp>
#include <exiv2/image.hpp>
#include <exiv2/mrwimage.hpp>
#include <exiv2/orfimage.hpp>
#include <exiv2/rafimage.hpp>
#include <exiv2/tiffimage.hpp>
#include <map>

#include "decoders/jpeg_model/JpegDecoder.h"
#include "decoders/shared/CiffPruner.h"
#include "decoders/shared/EmbeddedTiff.h"
#include "decoders/shared/JpegSegmentScan.h"
#include "decoders/shared/TiffPruner.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

// What our own scan of a JPEG adds to the entries that Exiv2 finds. These are never listed as metadata.
constexpr std::string_view kExifPosition = "XOV.Test.positionOfExif";
constexpr std::string_view kPhotoshopThumbnail = "Iptc.Thumbnail.JPEGInterchangeFormat";
constexpr std::string_view kPhotoshopThumbnailLength = "Iptc.Thumbnail.JPEGInterchangeFormatLength";

struct Entries {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    // Keyed by views of the constants above, whose text outlives the map. The Exif position starts
    // at 0, so it has a value even when no Exif was decoded.
    std::map<std::string_view, uint32_t> pseudo{{kExifPosition, 0}};

    /// Null when it is absent or has no value.
    [[nodiscard]] const Exiv2::Exifdatum* find(std::string_view key) const {
        // The first entry of that key decides: when it is empty, a later duplicate is not tried.
        const auto found = std::ranges::find(exif, key, &Exiv2::Exifdatum::key);
        return found != exif.end() && found->size() > 0 && found->count() > 0 ? &*found : nullptr;
    }
    [[nodiscard]] std::optional<uint32_t> number(std::string_view key) const {
        // Pseudo entries are looked up first, so `locate` can treat both kinds of key alike.
        if (pseudo.contains(key)) return pseudo.at(key);
        const auto* entry = find(key);
        return entry ? std::optional(static_cast<uint32_t>(entry->toLong())) : std::nullopt;
    }
    [[nodiscard]] std::optional<uint32_t> dataAreaSize(std::string_view key) const {
        const auto* entry = find(key);
        if (!entry || entry->sizeDataArea() <= 0) return std::nullopt;
        return static_cast<uint32_t>(entry->sizeDataArea());
    }
};

/// The entries that locate an embedded JPEG.
struct ThumbnailSource {
    std::string offsetKey;
    std::string lengthKey;  ///< Empty where Exiv2 has attached the JPEG to the offset's entry, as its data area.
    /// The offset counts from this entry's value, if one is named, plus `bias`.
    std::string_view baseKey = {};
    uint32_t bias = 0;
};

ThumbnailSource jpegOf(const std::string& group, std::string_view baseKey = {}, uint32_t bias = 0) {
    const std::string key = "Exif." + group + ".JPEGInterchangeFormat";
    // For the group Image2 the keys are Exif.Image2.JPEGInterchangeFormat and the same with Length
    // at the end.
    return {key, group == "Thumbnail" ? "" : key + "Length", baseKey, bias};
}

std::vector<ThumbnailSource> thumbnailSources(FileType type) {
    constexpr std::string_view kMakerNote = "Exif.MakerNote.Offset";
    constexpr uint32_t kTiffHeaderInRaf = 160;
    constexpr uint32_t kTiffHeaderInNikonNote = 10;
    const auto olympus = [](uint16_t tag) { return MetaDataReader::keyOf("OlympusCs", tag); };

    // The order of the sources is the order in which thumbnails are appended, and for RAF it also
    // sets their index.
    switch (type) {
        case FileType::Jpeg:
            return {jpegOf("Thumbnail", kExifPosition),
                    {std::string(kPhotoshopThumbnail), std::string(kPhotoshopThumbnailLength)}};
        case FileType::Crw: return {jpegOf("Image2")};
        case FileType::Cr2: return {jpegOf("Thumbnail")};
        case FileType::Tiff:
        case FileType::Arw:
        case FileType::Sr2: return {jpegOf("Thumbnail"), jpegOf("Image")};
        case FileType::Raf: return {jpegOf("Thumbnail", {}, kTiffHeaderInRaf), jpegOf("Image2")};
        case FileType::Nef: return {jpegOf("NikonPreview", kMakerNote, kTiffHeaderInNikonNote), jpegOf("SubImage1")};
        case FileType::Orf: return {jpegOf("Thumbnail"), {olympus(0x0101), olympus(0x0102), kMakerNote}};
        default: return {};
    }
}

/// Nothing when an entry is missing, or the bytes are not all in the file.
std::optional<ByteView> locate(const ThumbnailSource& source, const Entries& entries, ByteView data) {
    // Without a base key the offset counts from the start of the file. A key that is named but has
    // no value means failure, since a base of 0 would cut out the wrong bytes.
    const auto base = source.baseKey.empty() ? 0 : entries.number(source.baseKey);
    const auto offset = entries.number(source.offsetKey);
    const auto length =
        source.lengthKey.empty() ? entries.dataAreaSize(source.offsetKey) : entries.number(source.lengthKey);
    if (!base || !offset || !length) return std::nullopt;

    // In 64 bits the sum cannot wrap. In a JPEG whose Exif data starts at 12, an offset of 500
    // gives 512; in a NEF with the maker note at 800, an offset of 200 gives 800 + 10 + 200 =
    // 1010.
    const uint64_t start = uint64_t{*base} + source.bias + *offset;
    if (!data.has(start, *length)) return std::nullopt;
    return data.slice(start, *length);
}

/// False at a source of no bytes.
bool appendThumbnails(const Entries& entries, ByteView data, FileType type, ImageList& thumbnails) {
    const auto sources = thumbnailSources(type);
    for (size_t i = 0; i < sources.size(); ++i) {
        const auto jpeg = locate(sources[i], entries, data);
        if (!jpeg) continue;
        // A RAF thumbnail keeps the position of its source, so the second has index 1 even when
        // the first is missing. Others are numbered as they are found.
        ImageBuffer thumbnail(FileType::Jpeg, type == FileType::Raf ? i : thumbnails.size());
        if (!thumbnail.setData(*jpeg)) return false;
        // The result is not looked at: a JPEG whose header does not parse is still listed.
        MetaDataReader::setJpegDimensions(FileType::Jpeg, thumbnail);
        thumbnails.push_back(std::move(thumbnail));
    }
    return true;
}

std::optional<PropertyType> propertyTypeOf(Exiv2::TypeId type) {
    switch (type) {
        case Exiv2::asciiString: return PropertyType::Text;
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong: return PropertyType::Integer;
        case Exiv2::unsignedRational:
        case Exiv2::signedRational: return PropertyType::Rational;
        default: return std::nullopt;
    }
}

void appendProperties(const auto& entries, PropertyList& metadata) {
    for (const Exiv2::Metadatum& entry : entries) {
        const auto type = propertyTypeOf(entry.typeId());
        // The size is checked before `toString` builds the text. `std::cmp_less_equal` compares a
        // signed and an unsigned number by value, without conversion.
        if (type && std::cmp_less_equal(entry.size(), TiffPruner::kLargestValue))
            metadata.push_back({entry.key(), entry.toString(), *type});
    }
}

/// Exiv2 throws at the first damage that it cannot pass. What it has decoded by then is kept.
void readUntilDamage(std::invocable auto read) {
    try {
        read();
    } catch (const Exiv2::AnyError&) {
    }
}

Entries readJpeg(ByteView data) {
    const JpegMetaSegments segments = scanJpegSegments(data);
    const auto offsetOf = [&](ByteView part) {
        // An empty part may have no pointer into the file, so none is subtracted.
        return part.empty() ? 0 : static_cast<uint32_t>(part.data() - data.data());
    };

    Entries entries;
    const ByteView exif = segments.exif.value_or(ByteView());
    // Exif that cannot be pruned is not decoded at all. The pruner has to live until the decoder
    // is done, since `bytes()` may view its own copy.
    if (TiffPruner pruner(exif); !exif.empty() && pruner.prune(exif)) {
        entries.pseudo[kExifPosition] = offsetOf(exif);
        readUntilDamage([&] { Exiv2::ExifParser::decode(entries.exif, pruner.bytes().data(), exif.size()); });
    }
    readUntilDamage([&] {
        if (segments.iptc.empty()) return;
        // An error code drops the IPTC entries whole, while an exception keeps those decoded
        // before it.
        if (Exiv2::IptcParser::decode(entries.iptc, segments.iptc.data(), segments.iptc.size()) != 0)
            entries.iptc.clear();
    });
    if (const auto thumbnail = segments.photoshopThumbnail) {
        entries.pseudo[kPhotoshopThumbnail] = offsetOf(*thumbnail);
        entries.pseudo[kPhotoshopThumbnailLength] = thumbnail->size();
    }
    return entries;
}

bool isOfFormat(ByteView data, int format) {
    Exiv2::MemIo bytes(data.data(), static_cast<long>(data.size()));
    return Exiv2::ImageFactory::checkType(format, bytes, false);
}

Entries readImage(ByteView data) {
    Entries entries;
    readUntilDamage([&] {
        const auto image = Exiv2::ImageFactory::open(data.data(), static_cast<long>(data.size()));
        if (!image->good()) return;
        // The inner guard keeps damage in `readMetadata` from skipping the two assignments below,
        // which save what was decoded before it.
        readUntilDamage([&] { image->readMetadata(); });
        entries.exif = image->exifData();
        entries.iptc = image->iptcData();
    });
    return entries;
}

Entries readTiffStructures(ByteView data, std::span<const ByteView> structures) {
    TiffPruner pruner(data);
    // The structures share one pruner, and so one copy of the file. A single one that cannot be
    // pruned leaves the entire file unread.
    const bool isSafe = std::ranges::all_of(structures, [&](ByteView structure) { return pruner.prune(structure); });
    return isSafe ? readImage(pruner.bytes()) : Entries();
}

/// Nothing for a file of another format. Exiv2 knows many more, but their parsers are kept away from a medium's bytes.
std::optional<Entries> readEntries(ByteView data) {
    namespace Format = Exiv2::ImageType;
    if (startsLikeJpeg(data)) return readJpeg(data);
    if (isOfFormat(data, Format::crw)) {
        // The view is read-only and the pruning works on a vector, so a CRW file is copied first.
        std::vector<uint8_t> copy(data.begin(), data.end());
        return pruneCiffEntries(copy) ? readImage(copy) : Entries();
    }
    if (isOfFormat(data, Format::tiff) || isOfFormat(data, Format::cr2) || isOfFormat(data, Format::orf)) {
        return readTiffStructures(data, std::array{data});
    }
    if (isOfFormat(data, Format::mrw)) return readTiffStructures(data, std::array{tiffInMrw(data)});
    if (isOfFormat(data, Format::raf)) return readTiffStructures(data, tiffsInRaf(data));
    return std::nullopt;
}

}  // namespace

bool MetaDataReader::extractMetaData(ByteView data, FileType fileType, PropertyList& metadata,
                                     ImageList& thumbnails) try {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    const auto entries = data.empty() ? std::nullopt : readEntries(data);
    if (!entries) return false;

    appendProperties(entries->exif, metadata);
    // This stops before the IPTC entries, but the Exif entries and thumbnails added so far stay in
    // the lists.
    if (!appendThumbnails(*entries, data, fileType, thumbnails)) return false;
    appendProperties(entries->iptc, metadata);
    return !metadata.empty() || !thumbnails.empty();
} catch (...) {
    diagnose("decoders/shared/MetaDataReader:472: Exception thrown, Unable to extract metadata!");
    // Whatever the lists held before the call goes as well.
    metadata.clear();
    thumbnails.clear();
    return false;
}

// `thumbnailSources` gets its Olympus keys from here, so that they match the names that Exiv2
// gives the decoded entries.
std::string MetaDataReader::keyOf(const std::string& group, uint16_t tag) try {
    return Exiv2::ExifKey(tag, group).key();
} catch (const Exiv2::AnyError&) {
    return {};
}

bool MetaDataReader::setJpegDimensions(FileType type, ImageBuffer& buffer) {
    if (type != FileType::Jpeg) return false;
    JpegDecodeStatus status;
    // The dimensions are stored even when parsing fails, so a caller who needs them must look at
    // the result, as `measure` in the scaler does.
    const bool parsed = parseJpegHeader(buffer.bytes(), status);
    buffer.width = status.width;
    buffer.height = status.height;
    return parsed;
}

}  // namespace Reassembly

#include "carving/carvers/SequentialCarverMsOffice.h"

#include "carving/carvers/CompoundFileHeader.h"
#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/Outcomes.h"
#include "decoders/jpeg_model/Marker.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using namespace std::string_view_literals;

// The entries of the allocation table ([MS-CFB] 2.3).
constexpr size_t kEntrySize = 4;
constexpr uint32_t kFreeSector = CompoundFileHeader::kFreeSector;
constexpr uint32_t kFirstSpecialValue = 0xFFFFFFFC;
constexpr uint32_t kLargestPlausibleSector = 0x14000;

/// A table this long describes more than a window holds: what goes on for longer is foreign data.
constexpr uint64_t kLongestUnlistedTable = 4 << 20;
constexpr uint64_t kUsualSectorSize = 512;

/// The header lists only the first 109 sectors of the table. The others usually follow the last of those, at `offset`.
Carve followUnlistedTable(const io::WindowReader& file, uint64_t offset, uint64_t sectors) {
    for (uint64_t position = 0; position < kLongestUnlistedTable; position += kEntrySize) {
        const auto entry = file.u32(offset + position, ByteOrder::Little);
        if (!entry) return vitalBlockMissing(file);
        if (*entry == 0) return failed(file);
        if (*entry == kFreeSector) return stopped(file, (sectors + 1) * kUsualSectorSize);
        sectors = *entry <= INT32_MAX ? *entry : sectors + 1;
    }
    return stopped(file);
}

/// The file ends with the last sector that its table has in use, which is known once the table ends in free entries.
Carve sizeByTable(const io::WindowReader& file, const CompoundFileHeader& header) {
    const int tableSectors = header.getDifatEntryCount();
    diagnose("_INFO_ Fat Sector Count: ", tableSectors);
    if (tableSectors == 0) return stopped(file);
    const auto offsetOf = [&](int index) { return header.sectorOffset(header.getDifatEntry(index)); };

    uint64_t entries = 0;
    uint64_t sectors = 0;  // Up to the last one in use; a free sector among them takes room as well.
    uint64_t highestLink = 0;
    for (int index = 0; index < tableSectors; ++index) {
        sectors = entries;
        for (size_t position = 0; position < header.sectorSize(); position += kEntrySize) {
            const auto entry = file.u32(offsetOf(index) + position, ByteOrder::Little);
            if (!entry) return vitalBlockMissing(file);
            ++entries;
            if (*entry != kFreeSector) sectors = entries;
            if (*entry >= kFirstSpecialValue) continue;

            const bool isPlausible = *entry != 0 && *entry <= kLargestPlausibleSector;
            if (!isPlausible) return index == 0 ? failed(file) : stopped(file, offsetOf(index - 1));
            highestLink = std::max<uint64_t>(highestLink, *entry);
        }
    }
    if (sectors == entries) return followUnlistedTable(file, offsetOf(tableSectors - 1), sectors);

    diagnose("_INFO_ OFFICE CARVE COMPLETE!!!");
    return endFound(file, (std::max(sectors, highestLink) + 1) * header.sectorSize());
}

constexpr size_t kPictureLengthSize = 4;

/// A picture whose length stands at `lengthOffset` and counts from `base`. It has to end as a JPEG or a PNG does.
Carve carveEmbeddedPicture(const io::WindowReader& file, uint64_t lengthOffset, uint64_t base) {
    constexpr std::string_view kPngEnding = "\xAE\x42\x60\x82";

    const auto length = file.u32(lengthOffset, ByteOrder::Little);
    if (!length) return vitalBlockMissing(file);
    const uint64_t end = base + *length;
    if (*length > INT32_MAX || end < kPngEnding.size()) return stopped(file);

    const auto ending = file.copy<kPngEnding.size()>(end - kPngEnding.size());
    const bool blockBeforeIsLoaded = end < file.blockSize() || file.holds(end - file.blockSize());
    if (!ending || !blockBeforeIsLoaded || !file.holds(end)) return vitalBlockMissing(file);

    const std::string_view text = ByteView(*ending).text();
    if (text != kPngEnding && !text.ends_with(jpeg::kEoiBytes)) return stopped(file);
    return {CarveResult::EndFound, file.blockOf(end)};
}

/// The hit follows the length of a picture structure, which counts itself.
Carve carveWordPicture(const io::WindowReader& file, uint64_t hitOffset) {
    if (hitOffset < kPictureLengthSize) return stopped(file);
    return carveEmbeddedPicture(file, hitOffset - kPictureLengthSize, hitOffset - kPictureLengthSize);
}

/// The hit is a record header: version and type, then the length of what follows.
Carve carvePowerPointPicture(const io::WindowReader& file, uint64_t hitOffset) {
    constexpr size_t kRecordTypeSize = 4;
    const uint64_t lengthOffset = hitOffset + kRecordTypeSize;
    if (lengthOffset > file.blockSize()) return stopped(file);
    return carveEmbeddedPicture(file, lengthOffset, lengthOffset + kPictureLengthSize);
}

/// A small Word document ends with its directory, its mini allocation table and the stream that names its class.
Carve carveWordDirectory(const io::WindowReader& file) {
    struct Landmark {
        uint64_t offset;
        std::string_view bytes;
    };
    constexpr Landmark kLandmarks[] = {
        {512, "\5\0S\0u\0m\0m\0a\0r\0y\0I\0n\0f\0o\0r\0m\0a\0t\0i\0o\0n\0\0\0\0\0\0\0\0\0\0\0"sv},
        {1024,
         "\1\0\0\0\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
         "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv},
        {1536, "\x01\x00\xFE\xFF\x03\x0A\x00\x00\xFF\xFF\xFF\xFF\x06\x09\x02\x00"sv},
    };
    constexpr uint64_t kEnd = 2048;

    for (const auto& [offset, bytes] : kLandmarks) {
        const ByteView found = file.restOfBlock(offset);
        if (found.empty()) return vitalBlockMissing(file);
        if (!found.matches(0, bytes)) return stopped(file);
    }
    return {CarveResult::EndFound, file.blockOf(kEnd)};
}

}  // namespace

Carve SequentialCarverMsOffice::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    if (!file.isLoaded(start)) return vitalBlockMissing(file);
    const auto header = CompoundFileHeader::parse(window.find(start));
    if (!header || header->getDirectoryOffset() < 0) return failed(file);

    const ByteView directory = file.restOfBlock(header->getDirectoryOffset());
    if (directory.empty()) return vitalBlockMissing(file);
    header->listEntryTypes(directory);
    if (!checkRootEntry(directory)) {
        diagnose("_INFO_ RootEntry Failed");
        return failed(file);
    }
    return sizeByTable(file, *header);
}

Carve SequentialCarverMsOffice::carveFromKeyword(const io::MediaStream& window, BlockNumber start,
                                                 std::string_view label, uint32_t hitOffset) {
    const io::WindowReader file(window, start);
    if (label == KeywordLabel::kRootEntry) return carveWordDirectory(file);
    if (label != KeywordLabel::kWordEmbed && label != KeywordLabel::kPowerPointEmbed) return stopped(file);

    if (!file.isLoaded(start)) return vitalBlockMissing(file);
    return label == KeywordLabel::kWordEmbed ? carveWordPicture(file, hitOffset)
                                             : carvePowerPointPicture(file, hitOffset);
}

}  // namespace Reassembly

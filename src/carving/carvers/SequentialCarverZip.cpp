#include "carving/carvers/SequentialCarverZip.h"

#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

// The records of APPNOTE.TXT, section 4.3: each one's signature and the size of its fixed part.
constexpr std::string_view kSpanningMarker = "PK00";
constexpr std::string_view kLocalHeader = "PK\3\4";
constexpr std::string_view kDataDescriptor = "PK\7\10";
constexpr std::string_view kCentralHeader = "PK\1\2";
constexpr std::string_view kEndRecord = "PK\5\6";
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kDataDescriptorSize = 16;
constexpr uint64_t kCentralHeaderSize = 46;
constexpr uint64_t kEndRecordSize = 22;

/// The distance to the next record, when `record` is one of those that come before the central directory.
std::optional<uint64_t> localRecordSize(ByteView record) {
    if (record.matches(0, kDataDescriptor)) return kDataDescriptorSize;
    if (!record.matches(0, kLocalHeader)) return std::nullopt;
    const uint32_t compressedSize = record.u32le(18);
    const uint16_t nameLength = record.u16le(26);
    const uint16_t extraLength = record.u16le(28);
    return kLocalHeaderSize + nameLength + extraLength + compressedSize;
}

std::optional<uint64_t> centralRecordSize(ByteView record) {
    if (!record.matches(0, kCentralHeader)) return std::nullopt;
    const uint16_t nameLength = record.u16le(28);
    const uint16_t extraLength = record.u16le(30);
    const uint16_t commentLength = record.u16le(32);
    return kCentralHeaderSize + nameLength + extraLength + commentLength;
}

}  // namespace

Carve SequentialCarverZip::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    uint64_t offset = file.restOfBlock(0).matches(0, kSpanningMarker) ? kSpanningMarker.size() : 0;
    uint64_t lastRecord = 0;
    bool inDirectory = false;
    bool touchedEdge = false;  // A record may have been misread because its block's successor is not loaded.

    while (const auto record = file.peek<kCentralHeaderSize>(offset)) {
        touchedEdge = touchedEdge || !file.holds(offset + file.blockSize());
        // The extent takes in the byte after the end record, where a comment would begin.
        if (ByteView(*record).matches(0, kEndRecord)) return endFound(file, offset + kEndRecordSize + 1);

        inDirectory = inDirectory || !localRecordSize(*record);
        const auto size = inDirectory ? centralRecordSize(*record) : localRecordSize(*record);
        if (!size) return touchedEdge ? blockMissingAfter(file, lastRecord) : stoppedAt(file, lastRecord);
        lastRecord = offset;
        offset += *size;
    }
    return blockMissingAfter(file, lastRecord);
}

}  // namespace Reassembly

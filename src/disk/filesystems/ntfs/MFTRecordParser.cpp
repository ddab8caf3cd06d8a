#include "disk/filesystems/ntfs/MFTRecordParser.h"

#include "disk/filesystems/FileLayoutBuilder.h"
#include "utils/ByteCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly::ntfs {
namespace {

/// Offsets in the header of a file record.
constexpr size_t kUpdateSequenceOffsetAt = 4;
constexpr size_t kLogSequenceNumberAt = 8;
constexpr size_t kSequenceNumberAt = 16;
constexpr size_t kFirstAttributeOffsetAt = 20;
constexpr size_t kFlagsAt = 22;
constexpr size_t kBaseReferenceAt = 32;
constexpr size_t kRecordNumberAt = 44;

constexpr uint16_t kInUse = 0x01;
constexpr uint16_t kDirectory = 0x02;

/// Before NTFS 3.1 the update sequence began here, and so lay where the record number is now.
constexpr uint8_t kOldUpdateSequenceOffset = 42;

/// No file is as large as 2^63 bytes.
int64_t toSize(uint64_t field) {
    return std::max<int64_t>(static_cast<int64_t>(field), 0);
}

void readTimes(ByteView standardInformation, MFTEntry& entry) {
    entry.creationTime = static_cast<FileTime>(standardInformation.u64le(0));
    entry.modificationTime = static_cast<FileTime>(standardInformation.u64le(8));
    entry.accessTime = static_cast<FileTime>(standardInformation.u64le(24));
}

void readFileName(ByteView fileName, MFTEntry& entry) {
    constexpr uint8_t kDosNamespace = 2;
    entry.parent = fileName.u32le(0);
    entry.sizeInName = toSize(fileName.u64le(48));
    std::u16string& name = fileName.u8(65) == kDosNamespace ? entry.dosName : entry.longName;
    name = readUtf16(fileName.from(66, 2 * fileName.u8(64)), ByteOrder::Little);
}

bool readVolumeName(const Attribute& attribute, MFTEntry& entry) {
    constexpr uint32_t kLongestName = 512;
    if (attribute.contentLength() > kLongestName || !attribute.reaches(attribute.contentOffset())) return false;
    const ByteView name = attribute.content().from(0, attribute.contentLength());
    for (const char16_t unit : readUtf16(name, ByteOrder::Little)) entry.volumeName += static_cast<char>(unit);
    return true;
}

std::optional<NTFSVersion> readVersion(ByteView volumeInformation) {
    switch (volumeInformation.u16be(8)) {
        case 0x0102: return NTFSVersion::V1_2;
        case 0x0300: return NTFSVersion::V3_0;
        case 0x0301: return NTFSVersion::V3_1;
        default: return std::nullopt;
    }
}

struct DataRun {
    int64_t length;
    std::optional<int64_t> offset;  ///< From the first cluster of the run before. A sparse run has none.
};

std::optional<DataRun> readDataRun(ByteCursor& runList) {
    constexpr size_t kWidestField = 7;
    const uint8_t header = runList.u8().value_or(0);
    const size_t lengthWidth = header & 0x0F;
    const size_t offsetWidth = header >> 4;
    if (lengthWidth == 0 || lengthWidth > kWidestField || offsetWidth > kWidestField) return std::nullopt;

    const auto length = runList.unsignedLe(lengthWidth);
    const auto offset = runList.signedLe(offsetWidth);
    if (!length || !offset) return std::nullopt;
    return DataRun{static_cast<int64_t>(*length), offsetWidth > 0 ? offset : std::nullopt};
}

}  // namespace

void applyFixups(std::span<uint8_t> block) {
    constexpr size_t kStride = 512;  // Whatever the sector size.
    const ByteView bytes(block);
    const ByteView sequence = bytes.from(bytes.u16le(kUpdateSequenceOffsetAt));
    const uint16_t number = sequence.u16le(0);
    for (size_t k = 1; k * kStride <= block.size() && sequence.has(2 * k, 2); ++k) {
        const size_t slot = k * kStride - 2;
        if (bytes.u16le(slot) != number) continue;
        block[slot] = sequence.u8(2 * k);
        block[slot + 1] = sequence.u8(2 * k + 1);
    }
}

bool MFTRecordParser::isExtensionRecord(ByteView record) {
    return record.matches(0, kRecordSignature) && record.u64le(kBaseReferenceAt) != 0;
}

std::optional<MFTEntry> MFTRecordParser::parseFileRecord(std::span<uint8_t> bytes, int64_t position) const {
    const ByteView record(bytes);
    if (record.empty()) diagnose("NULL");
    if (!record.matches(0, kRecordSignature)) return std::nullopt;
    applyFixups(bytes);

    MFTEntry entry;
    entry.isFolder = record.u16le(kFlagsAt) & kDirectory;
    entry.deleted = !(record.u16le(kFlagsAt) & kInUse);
    entry.logSequenceNumber = record.u64le(kLogSequenceNumberAt);
    entry.sequenceNumber = record.u16le(kSequenceNumberAt);
    entry.baseReference = record.u64le(kBaseReferenceAt);
    if (record.u8(kUpdateSequenceOffsetAt) != kOldUpdateSequenceOffset) {
        entry.recordNumber = record.u32le(kRecordNumberAt);
    }
    entry.wellFormed = parseAttributes(record, position, entry);
    return entry;
}

bool MFTRecordParser::parseAttributes(ByteView record, int64_t position, MFTEntry& entry) const {
    Attribute attribute{record, position, record.u16le(kFirstAttributeOffsetAt)};
    for (; attribute.reaches(0) && attribute.type() != AttributeType::End; attribute.offset += attribute.length()) {
        if (!parseAttribute(attribute, entry) || attribute.length() == 0) return false;
    }
    return true;
}

bool MFTRecordParser::parseAttribute(const Attribute& attribute, MFTEntry& entry) const {
    using enum AttributeType;
    switch (attribute.type()) {
        case StandardInformation:
            if (!attribute.reaches(attribute.contentOffset())) return false;
            readTimes(attribute.content(), entry);
            return true;
        case FileName:
            if (!attribute.reaches(attribute.contentOffset())) return false;
            if (attribute.contentOffset() != 0) readFileName(attribute.content(), entry);
            return true;
        case VolumeName: return readVolumeName(attribute, entry);
        case VolumeInformation: entry.version = readVersion(attribute.content()); return true;
        case Data:
            return attribute.isResident() ? parseResidentData(attribute, entry)
                                          : parseNonResidentData(attribute, entry);
        case AttributeList:
            if (entry.hasExtensions && !attribute.isResident()) diagnose("8");  // A record has only one.
            entry.hasExtensions = true;
            [[fallthrough]];
        case SecurityDescriptor:
        case IndexAllocation:
        case Bitmap: return attribute.isResident() || parseStructureRuns(attribute, entry);
        case Unused:
        case ObjectId:
        case IndexRoot:
        case ReparsePoint:
        case EaInformation:
        case Ea:
        case PropertySet:
        case LoggedUtilityStream:
        case FirstUserDefined: return true;
        default: return false;
    }
}

bool MFTRecordParser::parseStructureRuns(const Attribute& attribute, MFTEntry& entry) const {
    if (!attribute.reaches(attribute.runListOffset())) return false;
    const io::FileLayout runs = decodeDataRuns(attribute.runList(), entry.recordNumber).runs;
    entry.attributeRuns.insert(entry.attributeRuns.end(), runs.begin(), runs.end());
    if (attribute.type() == AttributeType::IndexAllocation) entry.indexRuns = runs;
    return true;
}

bool MFTRecordParser::parseNonResidentData(const Attribute& attribute, MFTEntry& entry) const {
    if (!attribute.reaches(attribute.runListOffset())) return false;
    auto [runs, clusters] = decodeDataRuns(attribute.runList(), entry.recordNumber);
    const uint64_t fileSize = attribute.realSize() != 0 ? attribute.realSize() : attribute.allocatedSize();

    StreamEntry& stream = entry.streams.emplace_back();
    stream.name = attribute.name();
    stream.size = toSize(attribute.isNamed() ? attribute.initializedSize() : fileSize);
    stream.runs = std::move(runs);
    stream.firstVcn = attribute.firstVcn();
    stream.endVcn = stream.firstVcn + clusters;
    return true;
}

bool MFTRecordParser::parseResidentData(const Attribute& attribute, MFTEntry& entry) const {
    if (!attribute.reaches(uint64_t{attribute.contentOffset()} + attribute.contentLength())) return false;
    if (attribute.nameOffset() == attribute.length()) return true;  // Nothing follows the header.

    const ByteView record = attribute.record;
    const ByteView fixups = record.from(record.u16le(kUpdateSequenceOffsetAt) + 2, 2 * geometry_.fixupCount());
    const uint32_t begin = attribute.offset + attribute.contentOffset();

    StreamEntry& stream = entry.streams.emplace_back();
    stream.name = attribute.name();
    stream.size = attribute.contentLength();
    stream.resident = {attribute.recordPosition, begin, begin + attribute.contentLength(), std::string(fixups.text())};
    return true;
}

MFTRecordParser::DataRuns MFTRecordParser::decodeDataRuns(ByteView runList, RecordNumber owner) const {
    FileLayoutBuilder runs;
    uint64_t clusters = 0;
    BlockNumber first = 0;
    ByteCursor cursor(runList);
    while (const auto run = readDataRun(cursor)) {
        // $Boot begins at cluster 0, which takes no offset to say. NTFS 1.2 writes a hole as the offset -1.
        const bool isHole = run->offset ? *run->offset == -1 && (runs.layout().empty() || version_ == NTFSVersion::V1_2)
                                        : owner != kBootRecord;
        if (!isHole) {
            first += run->offset.value_or(0);
            if (first < 0 || first + run->length > geometry_.clusters()) break;
            runs.add({first, first + run->length - 1});
        }
        clusters += run->length;
    }
    return {runs.layout(), clusters};
}

}  // namespace Reassembly::ntfs

#pragma once

#include <string>

#include "utils/ByteView.h"
#include "utils/Unicode.h"

namespace Reassembly::ntfs {

enum class AttributeType : uint32_t {
    Unused = 0x00,
    StandardInformation = 0x10,
    AttributeList = 0x20,
    FileName = 0x30,
    ObjectId = 0x40,
    SecurityDescriptor = 0x50,
    VolumeName = 0x60,
    VolumeInformation = 0x70,
    Data = 0x80,
    IndexRoot = 0x90,
    IndexAllocation = 0xA0,
    Bitmap = 0xB0,
    ReparsePoint = 0xC0,
    EaInformation = 0xD0,
    Ea = 0xE0,
    PropertySet = 0xF0,
    LoggedUtilityStream = 0x100,
    FirstUserDefined = 0x1000,
    End = 0xFFFFFFFF,
};

/// The header fields of the attribute at `offset` of a file record. Borrows the record.
struct Attribute {
    ByteView record;
    int64_t recordPosition = 0;  ///< In bytes from the start of the volume.
    uint32_t offset = 0;

    /// True when what begins `distance` bytes into the attribute leaves room in the record for the end marker.
    [[nodiscard]] bool reaches(uint64_t distance) const { return record.has(offset + distance, sizeof(AttributeType)); }
    [[nodiscard]] ByteView bytes() const { return record.from(offset); }

    [[nodiscard]] AttributeType type() const { return AttributeType{bytes().u32le(0)}; }
    [[nodiscard]] uint16_t length() const { return bytes().u16le(4); }
    [[nodiscard]] bool isResident() const { return bytes().u8(8) == 0; }
    [[nodiscard]] uint16_t nameOffset() const { return bytes().u16le(10); }
    [[nodiscard]] bool isNamed() const { return bytes().u8(9) != 0; }
    [[nodiscard]] std::u16string name() const {
        return readUtf16(bytes().from(nameOffset(), 2 * bytes().u8(9)), ByteOrder::Little);
    }

    // Of a resident attribute:
    [[nodiscard]] uint32_t contentLength() const { return bytes().u32le(16); }
    [[nodiscard]] uint16_t contentOffset() const { return bytes().u16le(20); }
    [[nodiscard]] ByteView content() const { return bytes().from(contentOffset()); }

    // Of a non-resident one:
    [[nodiscard]] uint64_t firstVcn() const { return bytes().u64le(16); }
    [[nodiscard]] uint16_t runListOffset() const { return bytes().u16le(32); }
    [[nodiscard]] ByteView runList() const { return bytes().from(0, length()).from(runListOffset()); }
    [[nodiscard]] uint64_t allocatedSize() const { return bytes().u64le(40); }
    [[nodiscard]] uint64_t realSize() const { return bytes().u64le(48); }
    [[nodiscard]] uint64_t initializedSize() const { return bytes().u64le(56); }
};

}  // namespace Reassembly::ntfs

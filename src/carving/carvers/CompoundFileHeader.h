#pragma once

#include <array>
#include <optional>

#include "utils/ByteView.h"

namespace Reassembly {

/// The header of a compound file ([MS-CFB] 2.2).
class CompoundFileHeader {
public:
    static constexpr uint32_t kFreeSector = 0xFFFFFFFF;
    static constexpr size_t kDirectoryEntrySize = 128;

    /// Writes what it reads as diagnostics. Nothing when there are fewer than 512 bytes or the sector sizes are
    /// impossible; the signature is not checked.
    [[nodiscard]] static std::optional<CompoundFileHeader> parse(ByteView bytes);

    [[nodiscard]] uint32_t sectorSize() const { return sectorSize_; }
    /// The header takes the place of sector -1.
    [[nodiscard]] int64_t sectorOffset(int64_t sector) const { return (sector + 1) * sectorSize_; }
    /// Negative when the header names no sector.
    [[nodiscard]] int64_t getDirectoryOffset() const { return sectorOffset(firstDirectorySector_); }

    /// The number of the allocation table's sector `index`; `kFreeSector` beyond the header's list.
    [[nodiscard]] uint32_t getDifatEntry(int index) const;
    /// How many sectors of the allocation table the header lists.
    [[nodiscard]] int getDifatEntryCount() const;

    /// Writes the object type of each entry of a directory sector as diagnostics.
    void listEntryTypes(ByteView directorySector) const;

private:
    CompoundFileHeader() = default;

    uint32_t sectorSize_ = 0;
    int32_t firstDirectorySector_ = 0;
    std::array<uint32_t, 109> difat_{};
};

/// True when a directory begins with the root entry, or has "Pictures" or "Workbook" as its second.
[[nodiscard]] bool checkRootEntry(ByteView entries);

}  // namespace Reassembly

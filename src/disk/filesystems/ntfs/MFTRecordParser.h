#pragma once

#include <span>

#include "disk/filesystems/ntfs/Attribute.h"
#include "disk/filesystems/ntfs/MFTEntry.h"
#include "disk/filesystems/ntfs/NTFSGeometry.h"
#include "utils/ByteView.h"

namespace Reassembly::ntfs {

inline constexpr std::string_view kRecordSignature = "FILE";

/// Undoes the protection against torn writes that file records and log pages have: on the medium every 512 bytes end
/// with the update sequence number, and the true bytes are kept in the header. A sector that ends otherwise stays.
void applyFixups(std::span<uint8_t> block);

/// Turns the file records of one volume into entries.
class MFTRecordParser {
public:
    explicit MFTRecordParser(const NTFSGeometry& geometry, NTFSVersion version = NTFSVersion::V3_1)
        : geometry_(geometry), version_(version) {}

    [[nodiscard]] const NTFSGeometry& geometry() const { return geometry_; }

    /// Applies the fixups to `record`, which was read at byte `position` of the volume, and parses it. Nothing when
    /// it is no file record.
    [[nodiscard]] std::optional<MFTEntry> parseFileRecord(std::span<uint8_t> record, int64_t position = 0) const;

    /// True for the bytes of an extension record. Far cheaper than a parse.
    [[nodiscard]] static bool isExtensionRecord(ByteView record);

    struct DataRuns {
        io::FileLayout runs;
        uint64_t clusters = 0;  ///< Sparse ones included.
    };

    /// Decodes a run list of the record `owner`. A run that is malformed or leaves the volume ends the list.
    [[nodiscard]] DataRuns decodeDataRuns(ByteView runList, RecordNumber owner) const;

private:
    bool parseAttributes(ByteView record, int64_t position, MFTEntry& entry) const;
    bool parseAttribute(const Attribute& attribute, MFTEntry& entry) const;
    bool parseStructureRuns(const Attribute& attribute, MFTEntry& entry) const;
    bool parseNonResidentData(const Attribute& attribute, MFTEntry& entry) const;
    bool parseResidentData(const Attribute& attribute, MFTEntry& entry) const;

    NTFSGeometry geometry_;
    NTFSVersion version_;
};

}  // namespace Reassembly::ntfs

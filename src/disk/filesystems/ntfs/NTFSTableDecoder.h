#pragma once

#include <map>
#include <span>

#include "disk/filesystems/FileTableDecoder.h"
#include "disk/filesystems/ntfs/LogCopies.h"
#include "disk/filesystems/ntfs/MFTRecordParser.h"
#include "disk/filesystems/ntfs/NTFSFileRecords.h"

namespace Reassembly {

/// Lists an NTFS volume from its master file table ($MFT): every live and deleted file and folder, and every named
/// stream. Layouts count clusters from the start of the volume.
///
/// A file whose data lies inside its base record is too small to be a photograph, and is not listed.
class NTFSTableDecoder : public FileTableDecoder {
public:
    using FileTableDecoder::FileTableDecoder;

    bool is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) override;
    bool populateUnallocatedSpace(io::MediaStream& window) override;
    TableDecodeResult decode(io::MediaStream& window) override;

private:
    /// What recognition has learnt.
    struct Volume {
        ntfs::NTFSGeometry geometry;
        ntfs::NTFSVersion version;
        std::string name;
        io::FileLayout mftRuns;
        io::FileLayout bitmapRuns;
        io::FileLayout logFileRuns;
        ntfs::MFTEntry root;
    };

    [[nodiscard]] static std::optional<Volume> readSystemRecords(io::MediaStream& window,
                                                                 const ntfs::NTFSGeometry& geometry);
    void describePartition();
    [[nodiscard]] int64_t clustersOnMedium(const io::MediaStream& window) const;
    [[nodiscard]] std::optional<io::BlockLayout> readFreeClusters(io::MediaStream& window) const;

    void parseMFTTableNew(io::MediaStream& window, const ntfs::MFTRecordParser& parser);
    void storeRoot();
    void storeFile(const ntfs::MFTEntry& file);
    void locateDeletedData(const ntfs::MFTEntry& file, FileRecord& record) const;
    void emitFileRecords(const ntfs::MFTEntry& file, RecordId id);
    void storeAs(ntfs::RecordNumber number, FileRecord& record);
    [[nodiscard]] RecordId idOf(ntfs::RecordNumber number) const;
    [[nodiscard]] RecordId idOfParent(ntfs::RecordNumber parent);
    [[nodiscard]] ntfs::ResidentContext residentContext() const;
    void claimLater(std::span<const io::BlockRange> runs);
    [[nodiscard]] bool checkConsistency();

    std::optional<Volume> volume_;
    ntfs::LogCopies logCopies_;
    std::map<ntfs::RecordNumber, RecordId> ids_;
    /// Clusters that have an owner but belong to no stored file.
    std::vector<io::BlockRange> otherClaims_;
};

}  // namespace Reassembly

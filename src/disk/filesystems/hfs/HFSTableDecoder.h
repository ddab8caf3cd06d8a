#pragma once

#include <map>

#include "disk/filesystems/FileTableDecoder.h"
#include "disk/filesystems/hfs/BTreeFile.h"
#include "disk/filesystems/hfs/CatalogEntry.h"
#include "disk/filesystems/hfs/ExtentsOverflow.h"

namespace Reassembly {

/// Lists a classic HFS, HFS Plus or HFSX volume from its catalog. Layouts count allocation blocks, which in classic
/// HFS begin after the bitmap. The volume's top folder, which bears its name, is the one child of the root "HD".
///
/// A file without extents, or with one that leaves the volume, is stored as deleted, and its layout ends with the
/// marker `kNoData`.
class HFSTableDecoder : public FileTableDecoder {
public:
    static constexpr io::BlockRange kNoData{-2, -2};

    /// The keys of the attributes that the records carry.
    enum class AttributeKey : int32_t { ParentId = 0, FolderId = 1, FileId = 2 };

    using FileTableDecoder::FileTableDecoder;

    bool is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) override;
    bool populateUnallocatedSpace(io::MediaStream& window) override;
    TableDecodeResult decode(io::MediaStream& window) override;

private:
    void describePartition();
    [[nodiscard]] int64_t blockCount(const io::MediaStream& window) const;
    [[nodiscard]] std::optional<io::BlockLayout> readFreeBlocks(io::MediaStream& window) const;

    [[nodiscard]] bool decodeHFS(io::MediaStream& window);
    [[nodiscard]] bool decodeHFSPLUS(io::MediaStream& window);
    [[nodiscard]] bool readOverflow(hfs::BTreeFile& extents);
    [[nodiscard]] bool readCatalog(hfs::BTreeFile& catalog);

    void storeFolder(const hfs::CatalogEntry& folder, bool stale);
    void storeFile(hfs::CatalogEntry& file, bool stale);
    void storeAs(hfs::NodeId folder, FileRecord& record, RecordState state);
    [[nodiscard]] RecordId idOfParent(const hfs::CatalogEntry& child);
    [[nodiscard]] TableDecodeResult freeUnclaimedBlocks();

    std::optional<hfs::HFSVolume> volume_;
    hfs::ExtentsOverflow overflow_;
    std::map<hfs::NodeId, RecordId> folderIds_;
};

}  // namespace Reassembly

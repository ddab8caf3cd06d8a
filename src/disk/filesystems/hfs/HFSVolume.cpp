/*
 * Turns the header sector of a classic HFS or HFS Plus volume into an `HFSVolume`. Both parse
 * functions test the signature first, then whether the numbers fit together, and fill in the
 * volume only after that, so the divisions and casts that follow can rely on a checked block size.
 * Extents become inclusive ranges of allocation blocks in a `Fork`, and `sectorsOf` turns them
 * into sectors once the block size and the first block's sector are set. Where an extent ends is
 * not compared with the end of the volume.
 */
#include "disk/filesystems/hfs/HFSVolume.h"

#include "disk/CorvaneTools.h"
#include "disk/filesystems/SectorCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly::hfs {
namespace {

/// Offsets in the master directory block.
namespace mdb {
constexpr size_t kCreated = 2, kBitmapStart = 14, kTotalBlocks = 18, kBlockSize = 20, kClumpSize = 24;
constexpr size_t kFirstBlockSector = 28, kName = 36, kBackedUp = 64, kExtentsClumpSize = 74, kCatalogClumpSize = 78;
// A special file takes 16 bytes here, a 4-byte size and three extents of 4 bytes, so the catalog's
// entry follows 16 bytes after that of the extents file.
constexpr size_t kExtentsFile = 130, kCatalogFile = 146;
}  // namespace mdb

/// Offsets in the volume header.
namespace header {
constexpr size_t kJournalInfoBlock = 12, kCreated = 16, kModified = 20, kBlockSize = 40, kTotalBlocks = 44;
constexpr size_t kResourceClumpSize = 56, kDataClumpSize = 60;
// The forks lie 80 bytes apart: 16 bytes up to `kExtents`, then eight extents of 8 bytes.
constexpr size_t kAllocationFile = 112, kExtentsFile = 192, kCatalogFile = 272, kAttributesFile = 352;
constexpr size_t kStartupFile = 432;
}  // namespace header

/// Offsets in an HFSPlusForkData.
namespace fork {
constexpr size_t kLogicalSize = 0, kClumpSize = 8, kTotalBlocks = 12, kExtents = 16;
}

/// True when each of the 32-bit sizes at these offsets is a number of whole sectors.
bool areWholeSectors(ByteView bytes, std::initializer_list<size_t> offsets) {
    // Zero passes, so a clump size of 0 does not rule a volume out.
    return std::ranges::all_of(offsets, [&](size_t offset) { return bytes.u32be(offset) % kSectorBytes == 0; });
}

/// A partition's record has 16 bits for the sectors of a block.
bool isBlockSize(uint32_t bytes) {
    // Zero must fail, since block sizes are divided by later. With 512-byte sectors the upper
    // limit is 65535 * 512 = 33,553,920 bytes, so the casts to `int32_t` in the parse functions
    // lose nothing.
    return bytes > 0 && bytes % kSectorBytes == 0 && bytes / kSectorBytes <= UINT16_MAX;
}

/// A size, followed by an extent record.
Fork readClassicSpecialFile(ByteView file, int32_t blockSize) {
    const int64_t size = file.u32be(0);
    // The record has no block count, so it is derived from the size: 3,145,728 bytes in blocks of
    // 1024 give 3072. The block size must have passed `isBlockSize` before.
    return {size, size / blockSize, readExtentRecord(file.from(4), FileSystemType::Hfs)};
}

bool isPlausibleMasterDirectoryBlock(ByteView sector) {
    using namespace mdb;
    constexpr int kFirstBitmapSector = 3;
    // One bit stands for one block. With 4096 bits to a sector, 10,000 blocks fill two whole
    // bitmap sectors, so the first block may not begin before sector 3 + 2 = 5.
    constexpr int kBlocksPerBitmapSector = 8 * kSectorBytes;
    const int totalBlocks = sector.u16be(kTotalBlocks);
    const int firstBlockSector = sector.u16be(kFirstBlockSector);
    // A backup date of 0 is accepted below; a later one must not precede the creation date.
    const uint32_t backedUp = sector.u32be(kBackedUp);
    // The first extent of each B-tree: a start block, then a count.
    const ByteView extents = sector.from(kExtentsFile + 4);
    const ByteView catalog = sector.from(kCatalogFile + 4);

    return isBlockSize(sector.u32be(kBlockSize)) &&
           areWholeSectors(sector, {kClumpSize, kExtentsClumpSize, kCatalogClumpSize, kExtentsFile, kCatalogFile}) &&
           sector.u16be(kBitmapStart) == kFirstBitmapSector &&
           firstBlockSector >= kFirstBitmapSector + totalBlocks / kBlocksPerBitmapSector &&
           (backedUp == 0 || backedUp >= sector.u32be(kCreated)) &&
           totalBlocks >= catalog.u16be(2) + extents.u16be(2) &&
           catalog.u16be(0) >= firstBlockSector + extents.u16be(0);
}

bool hasPlausibleSpecialFiles(ByteView sector) {
    using namespace header;
    // 64 bits wide, because the sum of five 32-bit counts from a damaged header could wrap and
    // then pass the comparison with the total.
    int64_t blocks = 0;
    for (const size_t file : {kAllocationFile, kExtentsFile, kCatalogFile, kAttributesFile, kStartupFile}) {
        if (!areWholeSectors(sector, {file + fork::kClumpSize})) return false;
        blocks += sector.u32be(file + fork::kTotalBlocks);
    }
    return blocks <= sector.u32be(kTotalBlocks);
}

bool isPlausibleVolumeHeader(ByteView sector) {
    using namespace header;
    // The creation date alone is in local time (TN1150, "HFS Plus Dates"), so it may be ahead of the others.
    constexpr int64_t kFurthestTimeZone = 14 * 60 * 60;
    const uint32_t blockSize = sector.u32be(kBlockSize);
    const uint32_t totalBlocks = sector.u32be(kTotalBlocks);
    const uint32_t created = sector.u32be(kCreated);
    const Fork bitmap = readForkData(sector.from(kAllocationFile));

    // `isBlockSize` has to stay first: a later condition divides by the block size, and
    // short-circuiting keeps a zero from getting there. The time zone constant is 64-bit, which
    // widens the sum with the modification date so that it cannot wrap. A volume modified at 1000
    // may have been created at up to 51,400.
    return isBlockSize(blockSize) && areWholeSectors(sector, {kDataClumpSize, kResourceClumpSize}) && created != 0 &&
           sector.u32be(kModified) + kFurthestTimeZone >= created && sector.u32be(kJournalInfoBlock) <= totalBlocks &&
           bitmap.listedBlocks() <= bitmap.totalBlocks && bitmap.logicalSize >= totalBlocks / 8 / blockSize &&
           hasPlausibleSpecialFiles(sector);
}

}  // namespace

int64_t Fork::listedBlocks() const {
    return static_cast<int64_t>(CorvaneTools::countLayoutBlocks(extents));
}

io::FileLayout readExtentRecord(ByteView record, FileSystemType kind) {
    const size_t width = kind == FileSystemType::Hfs ? 2 : 4;
    const size_t capacity = kind == FileSystemType::Hfs ? 3 : 8;
    io::FileLayout extents;
    // Start and count are both `width` bytes, so a step is 4 bytes in HFS and 8 in HFS Plus, and
    // the loop reads at most 12 or 64 bytes.
    for (size_t at = 0; extents.size() < capacity; at += 2 * width) {
        const auto start = static_cast<BlockNumber>(record.field(at, width, ByteOrder::Big));
        const auto count = static_cast<int64_t>(record.field(at + width, width, ByteOrder::Big));
        if (count == 0) break;
        // Ranges include their last block: start 10 and count 5 give 10 to 14. A count of 0 would
        // put the end before the start, hence the check above.
        extents.emplace_back(start, start + count - 1);
    }
    return extents;
}

Fork readForkData(ByteView forkData) {
    // A size with its top bit set turns negative in the cast and is stored as 0.
    return {.logicalSize = std::max<int64_t>(static_cast<int64_t>(forkData.u64be(fork::kLogicalSize)), 0),
            .totalBlocks = forkData.u32be(fork::kTotalBlocks),
            .extents = readExtentRecord(forkData.from(fork::kExtents), FileSystemType::HfsPlus)};
}

io::FileLayout HFSVolume::sectorsOf(const Fork& fork) const {
    // In HFS Plus `firstBlockSector` stays 0, as block 0 begins with the volume. In HFS with
    // blocks of two sectors and a first block at sector 6, block 10 begins at sector 26.
    return toSectors(fork.extents, blockSize, firstBlockSector);
}

std::optional<HFSVolume> parseMasterDirectoryBlock(ByteView sector) {
    constexpr uint8_t kLongestName = 28;
    if (!sector.matches(0, "BD")) return std::nullopt;
    // The name is a length byte and then the text. Its length is checked before the slice below
    // uses it, and only a sector with the right signature is reported.
    if (sector.u8(mdb::kName) > kLongestName) {
        diagnose("_ERROR_ Failed to read the header. Reassembly::HFSTableDecoder::is_decodeable:264");
        return std::nullopt;
    }
    if (!isPlausibleMasterDirectoryBlock(sector)) return std::nullopt;

    constexpr int64_t kTrailingSectors = 2;  // The spare master directory block, and an unused one.
    HFSVolume volume;
    volume.kind = FileSystemType::Hfs;
    volume.name = sector.slice(mdb::kName + 1, sector.u8(mdb::kName)).text();
    volume.blockSize = static_cast<int32_t>(sector.u32be(mdb::kBlockSize));
    volume.totalBlocks = sector.u16be(mdb::kTotalBlocks);
    volume.firstBlockSector = sector.u16be(mdb::kFirstBlockSector);
    // With the first block at sector 6 and 1000 blocks of two sectors, this is 6 + 2000 + 2 =
    // 2008.
    volume.totalSectors =
        volume.firstBlockSector + volume.totalBlocks * (volume.blockSize / kSectorBytes) + kTrailingSectors;
    volume.bitmapSectors.add({sector.u16be(mdb::kBitmapStart), volume.firstBlockSector - 1});
    // Needs `blockSize`, which is set above.
    volume.extentsFile = readClassicSpecialFile(sector.from(mdb::kExtentsFile), volume.blockSize);
    volume.catalogFile = readClassicSpecialFile(sector.from(mdb::kCatalogFile), volume.blockSize);
    return volume;
}

std::optional<HFSVolume> parseVolumeHeader(ByteView sector) {
    if (!(sector.matches(0, "H+") || sector.matches(0, "HX")) || !isPlausibleVolumeHeader(sector)) return std::nullopt;

    HFSVolume volume;
    // `kind` keeps its default for both signatures, and the name stays empty.
    volume.blockSize = static_cast<int32_t>(sector.u32be(header::kBlockSize));
    volume.totalBlocks = sector.u32be(header::kTotalBlocks);
    volume.totalSectors = volume.totalBlocks * (volume.blockSize / kSectorBytes);
    volume.allocationFile = readForkData(sector.from(header::kAllocationFile));
    volume.extentsFile = readForkData(sector.from(header::kExtentsFile));
    volume.catalogFile = readForkData(sector.from(header::kCatalogFile));
    volume.attributesFile = readForkData(sector.from(header::kAttributesFile));
    // Must come after `blockSize` and `allocationFile`, from which `sectorsOf` works out the
    // sectors.
    volume.bitmapSectors = volume.sectorsOf(volume.allocationFile);
    return volume;
}

}  // namespace Reassembly::hfs

#include "disk/filesystems/fat/FileAllocationTable.h"

#include <new>

#include "disk/filesystems/SectorCursor.h"

namespace Reassembly {
namespace {

constexpr uint8_t kMostChainsThroughCluster = 8;

}  // namespace

std::optional<FileAllocationTable> FileAllocationTable::read(io::MediaStream& window, const FATGeometry& geometry) {
    SectorCursor sectors(window, geometry.usedFatSectors());
    if (sectors.isCutShort()) return std::nullopt;

    FileAllocationTable table(geometry);
    try {
        table.image_.resize(geometry.usedFatBytes());
        table.timesEntered_.resize(geometry.entryCount());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!sectors.read(table.image_)) return std::nullopt;
    return table;
}

int64_t FileAllocationTable::getFatEntry(BlockNumber cluster) const {
    if (cluster < 0 || cluster >= geometry_.entryCount()) return kNoSuchEntry;
    switch (geometry_.type) {
        case FileSystemType::Fat12: return getFat12Entry(cluster);
        case FileSystemType::Fat16: return ByteView(image_).u16le(cluster * 2);
        default: return getFat32Entry(cluster);
    }
}

/// Two entries share three bytes.
int64_t FileAllocationTable::getFat12Entry(BlockNumber cluster) const {
    const uint16_t word = ByteView(image_).u16le(cluster * 3 / 2);
    return cluster % 2 == 0 ? word & 0xFFF : word >> 4;
}

/// Taken whole: a cluster is free only when the four reserved bits are clear too.
int64_t FileAllocationTable::getFat32Entry(BlockNumber cluster) const {
    return ByteView(image_).u32le(cluster * 4);
}

int64_t FileAllocationTable::countFreeClusters() const {
    int64_t count = 0;
    for (BlockNumber cluster = FATGeometry::kFirstCluster; cluster < geometry_.entryCount(); ++cluster) {
        if (getFatEntry(cluster) == kFree) ++count;
    }
    return count;
}

io::BlockLayout FileAllocationTable::freeClusters() const {
    io::BlockLayout free;
    for (BlockNumber cluster = FATGeometry::kFirstCluster; cluster < geometry_.entryCount(); ++cluster) {
        const BlockNumber first = cluster;
        while (getFatEntry(cluster) == kFree) ++cluster;
        free.insert({first, cluster - 1});
    }
    return free;
}

io::FileLayout FileAllocationTable::followChain(BlockNumber first) {
    io::FileLayout chain;
    io::BlockLayout seen;
    for (BlockNumber cluster = first; cluster < geometry_.getEndOfChainMarker(); cluster = getFatEntry(cluster)) {
        if (cluster == kFree) {
            chain.push_back(kNoCluster);
            break;
        }
        if (cluster >= geometry_.entryCount() || (cluster != first && !mayEnter(cluster))) {
            chain.push_back(kBrokenChain);
            break;
        }
        const io::BlockRange run = runFrom(cluster);
        if (!seen.insert(run)) break;
        chain.append(run);
        cluster = run.last();
        if (runsOffTheEnd(cluster)) break;
    }
    return chain;
}

/// The clusters that follow one another both in the chain and on the volume.
io::BlockRange FileAllocationTable::runFrom(BlockNumber first) {
    BlockNumber last = first;
    while (getFatEntry(last) == last + 1 && geometry_.isDataCluster(last + 1) && mayEnter(last + 1)) ++last;
    return {first, last};
}

/// The last cluster goes on to the next as if the volume had one more: the run ends with the volume, and what lies
/// on the volume is still the file's.
bool FileAllocationTable::runsOffTheEnd(BlockNumber cluster) const {
    return cluster + 1 == geometry_.entryCount() && getFatEntry(cluster) == cluster + 1;
}

bool FileAllocationTable::mayEnter(BlockNumber cluster) {
    uint8_t& times = timesEntered_[cluster];
    if (times == kMostChainsThroughCluster) return false;
    ++times;
    return true;
}

}  // namespace Reassembly

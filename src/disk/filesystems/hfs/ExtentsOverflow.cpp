/*
 * Collects the extents that did not fit into the files' own records and hands them out again. Each
 * list is filed under its file and the count of the file's blocks before it, so a fork is
 * completed by looking up the number of blocks it has so far.
 */
#include "disk/filesystems/hfs/ExtentsOverflow.h"

#include "disk/CorvaneTools.h"
#include "utils/Arithmetic.h"

namespace Reassembly::hfs {
namespace {

constexpr uint8_t kDataFork = 0;

struct ExtentKey {
    size_t length;  ///< Without its own field.
    uint8_t forkType;
    NodeId file;
    int64_t startBlock;
    ByteView data;
};

ExtentKey readExtentKey(ByteView record, FileSystemType kind) {
    if (kind == FileSystemType::Hfs) {
        const size_t length = record.u8(0);
        return {length, record.u8(1), record.u32be(2), record.u16be(6), record.from(roundUp(1 + length, 2))};
    }
    const size_t length = record.u16be(0);
    return {length, record.u8(2), record.u32be(4), record.u32be(8), record.from(2 + length)};
}

}  // namespace

void ExtentsOverflow::add(ByteView record, FileSystemType kind) {
    const ExtentKey key = readExtentKey(record, kind);
    if (key.length == 0 || key.forkType != kDataFork) return;
    extents_.try_emplace({key.file, key.startBlock}, readExtentRecord(key.data, kind));
}

void ExtentsOverflow::complete(NodeId file, Fork& fork) {
    for (int64_t blocks = fork.listedBlocks(); blocks < fork.totalBlocks;) {
        // A fork with 8 blocks looks for key 8 and, if that brings 7 more, for 15. Extracting uses
        // a list up, so one without blocks cannot be found twice.
        const auto next = extents_.extract({file, blocks});
        if (!next) return;
        fork.extents.insert(fork.extents.end(), next.mapped().begin(), next.mapped().end());
        blocks += static_cast<int64_t>(CorvaneTools::countLayoutBlocks(next.mapped()));
    }
}

}  // namespace Reassembly::hfs

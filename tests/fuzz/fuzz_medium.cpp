// A whole medium: its partition map, the FAT, NTFS or HFS volume in each partition, and the files that they list.
// The input is a `SparseMedium`.

#include "fuzz/common/Fuzzer.h"
#include "fuzz/common/Recovery.h"
#include "fuzz/common/SparseMedium.h"
#include "support/OpenDisk.h"
#include "ui_driver/DeletedValidator.h"
#include "ui_driver/FileValidator.h"

namespace Reassembly::test {
namespace {

// A damaged map may list a great many partitions; the cap bounds the time for one input.
constexpr int32_t kMostPartitions = 8;
constexpr int64_t kBytesOfEachFile = 2048;

void checkFreeSpace(CorvaneDisk& disk, int32_t partition, int64_t mediumLength) {
    const io::BlockLayout& free = *disk.getBlockLayout();
    if (free.empty()) return;
    const FileSystemConfiguration& geometry = *disk.getFileSystemConfiguration(partition);
    // Checking the two ends is enough because the ranges are in order. A last block that has no
    // position counts as INT64_MAX and so fails the check.
    require(free.front().first() >= geometry.firstBlock &&
                geometry.positionOf(free.back().last()).value_or(INT64_MAX) < mediumLength,
            "the free space lies on the medium");
}

void readFiles(OpenDisk& open) {
    for (const RecordState state : {RecordState::Active, RecordState::Deleted}) {
        // The content is dropped and a failed read is accepted, since a damaged volume may list
        // files that lie anywhere.
        for (const auto& [path, file] : open.records(state)) (void)open.read(file, kBytesOfEachFile);
    }
}

void validateFiles(OpenDisk& open) {
    io::FileLayoutToByteStream files = open.byteStream();
    const io::BlockGeometry& geometry = files.geometry();
    require(FileValidator(open.store(), files, geometry.blockSize).validate_extension(),
            "the check of the extensions fails only when the store does");

    // This is a copy, so the disk's own layout stays as it was whatever the validator does with
    // it.
    io::BlockLayout free = *open.disk.getBlockLayout();
    DeletedValidator(open.store(), files, free, geometry.blockSize, open.disk.getTotalClusterCount(),
                     geometry.firstBlock)
        .LogCarving();
}

}  // namespace

void fuzz(ByteView input) {
    // Each opening gets a medium of its own over the same input, whatever name is asked for.
    OpenDisk open([&](const std::u16string&) { return std::make_unique<SparseMedium>(input); });
    for (int32_t partition = 0; partition < std::min(open.disk.getPartitionCount(), kMostPartitions); ++partition) {
        // A partition that cannot be decoded does not keep the later ones from being tried.
        if (!open.decode(partition, kSmallSegment)) continue;
        checkFreeSpace(open.disk, partition, SparseMedium(input).length());
        readFiles(open);
        validateFiles(open);
    }
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* input, size_t size, size_t capacity, unsigned seed) {
    // With pieces of 68 bytes, the mutator can work on whole records and leave the others aligned.
    return mutatePieces(input, size, capacity, seed, SparseMedium::kRecordSize);
}

}  // namespace Reassembly::test

#include "fuzz/common/Recovery.h"

#include "disk/CorvaneDisk.h"
#include "fuzz/common/Fuzzer.h"
#include "support/DefaultParams.h"
#include "support/MemoryMedium.h"
#include "support/TempStore.h"
#include "ui_driver/KVX.h"

namespace Reassembly::test {
namespace {

FragweaveParams paramsFor(const RecoveryOptions& options) {
    FragweaveParams params = defaultParams();
    params.ignore_zeroes = options.ignoreZeroes;
    return params;
}

void scan(io::InputStream& stream, const RecoveryOptions& options, PartitionInformationManager& store) {
    KVX engine;
    if (!engine.initXOV()) return;
    engine.setFragweaveParams(paramsFor(options));
    FileSystemConfiguration geometry{.blockSize = options.blockSize};
    if (engine.loadDisk(u"memory", options.free, geometry, store, stream) != LoadResult::Loaded) return;

    io::BlockLayout collated;
    while (engine.collate(collated) && engine.isThereMoreToMap() &&
           engine.mapNextBlocksInDisk(collated, options.blockSize, options.reassemble)) {
        collated.clear();
    }
    options.reassemble ? engine.recoverAllImages(store) : engine.showFragmentedPhotos(store, true);
}

void checkRecords(PartitionInformationManager& store, const io::BlockLayout& free) {
    for (const RecordState state : {RecordState::CarvedHeader, RecordState::Reassembled, RecordState::SizeCarved}) {
        for (const RecordId id : store.stateIndex().idsOf(state)) {
            const FileRecord record = store.find(id).value();
            require(!record.layout.empty(), "a carved file has blocks");
            io::BlockLayout left = free;
            for (const io::BlockRange& range : record.layout) {
                const auto around = left.firstRangeFrom(range.first());
                require(around != left.end() && around->contains(range), "a file takes free blocks, each of them once");
                left.subtract(range);
            }
        }
    }
}

}  // namespace

void recover(ByteView medium, const RecoveryOptions& options) {
    MemoryStream stream(Bytes(medium.begin(), medium.end()));
    TempStore records(kSmallSegment);
    scan(stream, options, records.store);

    io::FileLayoutToByteStream bytes({.blockSize = options.blockSize, .diskEnd = std::ssize(medium)}, stream);
    require(CorvaneDisk().sizeCarver({}, options.free, &records.store, &bytes, options.blockSize),
            "size carving fails only when the store does");
    checkRecords(records.store, options.free);
}

}  // namespace Reassembly::test

#include "fuzz/common/Recovery.h"

#include "disk/CorvaneDisk.h"
#include "fuzz/common/Fuzzer.h"
#include "support/MemoryMedium.h"
#include "support/TempStore.h"
#include "ui_driver/KVX.h"

namespace Reassembly::test {
namespace {

FragweaveParams paramsFor(const RecoveryOptions& options) {
    const JpegReassemblySettings defaults;
    return {.max_number_calls = defaults.max_number_calls,
            .max_fragments_forward_search = defaults.max_fragments_forward_search,
            .max_fragments_backward_search = defaults.max_fragments_backward_search,
            .threshold_fwd = defaults.threshold_fwd,
            .threshold_bwd = defaults.threshold_bwd,
            .threshold_sequential = defaults.threshold_sequential,
            .threshold_ignore_match = defaults.threshold_ignore_match,
            .ignore_zeroes = options.ignoreZeroes,
            .enforce_thresh_footer_fragment = true,
            .secs_forced_termination = 0};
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

#include "ui_driver/DeletedValidator.h"

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/TempStore.h"

namespace Reassembly::test {
namespace {

TEST(DeletedValidator, DoesNotReadTheFreeSpaceAgainForEachOfManyEntries) {
    constexpr int32_t kClusterSize = 4096;
    constexpr int64_t kClusters = 1024;
    constexpr int64_t kVolumeSize = kClusters * kClusterSize;
    TempStore records;
    for (BlockNumber first = 0; first < 200; ++first) {
        FileRecord entry;
        entry.id = records.store.nextId();
        entry.detectedType = FileType::Jpeg;
        entry.flags = RecordFlag::LayoutIntact;
        entry.size = kVolumeSize / 2;
        entry.layout = {{first, first}};
        ASSERT_TRUE(records.store.insert(entry.id, entry, RecordState::Deleted));
    }

    int64_t bytesRead = 0;
    MemoryStream medium(Bytes(kVolumeSize), [&](int64_t, int64_t length) {
        bytesRead += length;
        return std::nullopt;
    });
    io::FileLayoutToByteStream files({.blockSize = kClusterSize, .diskEnd = kVolumeSize}, medium);
    io::BlockLayout free{{0, kClusters - 1}};
    const DiagnosticCapture quiet;
    DeletedValidator(records.store, files, free, kClusterSize, kClusters, 0).LogCarving();
    EXPECT_GT(bytesRead, kVolumeSize);
    EXPECT_LE(bytesRead, 16 * kVolumeSize);
}

}  // namespace
}  // namespace Reassembly::test

#include "ui_driver/DeletedValidator.h"

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/LookAlikeVolume.h"
#include "support/MemoryMedium.h"
#include "support/OpenDisk.h"
#include "support/TempStore.h"
#include "ui_driver/bridge/WholeRun.h"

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

// Photos whose later clusters came to hold the tail of a look-alike decode to their end in the size their entries
// note; only the seam where the other picture begins gives them away. The carver must not call them whole either. On
// the second volume the test finds one such seam but no score proves it, and on the third one lies in the last
// clusters, which no later cluster can judge: the join there gives them away. On the next two the test accepts such a
// seam: only its score, far above the one before it, and its pixels give it away. On the sixth the test accepts
// the last cluster, whose score is less than twice the one before it: only its pixels give it away. On the last one
// a tail begins three rows of MCUs before the end, where its join is only somewhat rougher and blockier than the
// picture's joins beside it.
TEST(DeletedValidator, ConfirmsNoPhotoThatBreaksAtASeam) {
    for (const auto& [count, seed] :
         {std::pair<size_t, uint64_t>{6, 4}, {9, 2}, {9, 9}, {6, 1}, {6, 6}, {15, 19}, {6, 25}}) {
        SCOPED_TRACE(seed);
        const LookAlikeVolume volume = makeLookAlikeVolume(count, seed);
        const DiagnosticCapture quiet;
        WholeRun run(memoryOpener(volume.image));
        ASSERT_TRUE(run.open());
        run.readTable();
        EXPECT_EQ(run.saveJpegs(RecordState::ValidatedDeleted),
                  std::set<Bytes>(volume.intact.begin(), volume.intact.end()));

        run.carve();
        std::set<Bytes> photos(volume.intact.begin(), volume.intact.end());
        photos.insert(volume.spliced.begin(), volume.spliced.end());
        for (const Bytes& saved : run.saveJpegs()) EXPECT_TRUE(photos.contains(saved)) << "a photo with a wrong tail";
        EXPECT_FALSE(run.sawFailure);
    }
}

}  // namespace
}  // namespace Reassembly::test

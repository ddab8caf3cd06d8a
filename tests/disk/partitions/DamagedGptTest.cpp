// A card of photos whose GPT header is intact but for the field that says where its backup lies.

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/OpenDisk.h"
#include "support/Photos.h"
#include "support/Volumes.h"

namespace Reassembly {
namespace {

using namespace test;

constexpr int64_t kSector = 512;
constexpr int64_t kDiskSectors = 69'700;
constexpr int64_t kPartitionStart = 2048;
constexpr int64_t kPartitionKibibytes = 33'800;
constexpr size_t kBackupField = kSector + 32;

/// One FAT32 partition, with the photos in DCIM under their own names.
struct Card {
    Card() {
        FatVolume volume(kPartitionKibibytes, "-F 32 -s 1 -n CARD");
        volume.makeFolder("DCIM");
        for (const auto& photo : scoringPhotos()) {
            const std::string path = "DCIM/" + photo.filename().string();
            photos[path] = readFile(photo);
            volume.addFile(path, photos[path]);
        }
        disk = partitionedDisk(kDiskSectors,
                               concatenate("label: gpt\n start=", kPartitionStart, ", size=", kPartitionKibibytes * 2,
                                           ", type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n"));
        put(disk, kPartitionStart * kSector, volume.bytes());
    }

    std::map<std::string, Bytes> photos;
    Bytes disk;
};

void expectEveryPhotoNamed(const Card& card, uint64_t backup) {
    Bytes disk = card.disk;
    putField(disk, kBackupField, backup, 8, ByteOrder::Little);
    OpenDisk open(disk);
    CorvaneDisk& drive = open.disk;
    ASSERT_GE(drive.getPartitionCount(), 2);
    EXPECT_GE(drive.getDecodedDriveSize(), (kDiskSectors - 1) * kSector);
    EXPECT_LE(drive.getDecodedDriveSize(), std::ssize(disk));

    // As a user interface does: the first partition with a file system that is known.
    int32_t photos = -1;
    for (int32_t partition = 0; partition < drive.getPartitionCount(); ++partition) {
        ASSERT_TRUE(drive.analyzePartition(partition));
        EXPECT_LE(drive.getPartitionOffset() + drive.getPartitionSize(partition), std::ssize(disk));
        if (photos < 0 && drive.wasFileSystemInitialized()) photos = partition;
    }
    ASSERT_TRUE(open.decode(photos));
    EXPECT_EQ(drive.getFileSystem(), "Fat32");
    EXPECT_EQ(drive.getPartitionOffset(), kPartitionStart * kSector);

    const auto live = open.records(RecordState::Active);
    for (const auto& [path, bytes] : card.photos) {
        ASSERT_TRUE(live.contains(path)) << path;
        EXPECT_EQ(open.read(live.at(path)), bytes) << path;
    }
}

TEST(DamagedGpt, EveryPhotoComesBackUnderItsOwnNameWhereverTheBackupIsSaidToBe) {
    const DiagnosticCapture quiet;
    const Card card;
    const uint64_t kBackups[] = {kDiskSectors - 1, 0, 33, uint64_t{1} << 40, UINT64_MAX};
    for (const uint64_t backup : kBackups) {
        SCOPED_TRACE(concatenate("the backup at ", backup));
        expectEveryPhotoNamed(card, backup);
    }
}

}  // namespace
}  // namespace Reassembly

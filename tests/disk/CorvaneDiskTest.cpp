#include "disk/CorvaneDisk.h"

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/OpenDisk.h"
#include "support/Volumes.h"

namespace Reassembly {
namespace {

using namespace test;

constexpr int64_t kSector = 512;
constexpr int64_t kSegment = 1 << 20;

/// A gap, a freshly formatted FAT12 volume with clusters of 2 KiB, and a partition without a file system.
struct CorvaneDiskTest : testing::Test {
    static constexpr int32_t kFat = 1;
    static constexpr int32_t kBlank = 2;
    static constexpr int64_t kFatOffset = 64 * kSector;
    static constexpr int64_t kBlankOffset = 1064 * kSector;
    static constexpr int64_t kBlankBytes = 136 * kSector;

    CorvaneDiskTest() { put(medium, kFatOffset, FatVolume(500, "-s 4").bytes()); }

    DiagnosticCapture diagnostics;
    TempDir folder;
    Bytes medium = partitionedDisk(1200, "label: dos\n start=64, size=1000, type=1\n start=1064, type=83");
};

TEST_F(CorvaneDiskTest, DescribesEachPartitionInTurn) {
    OpenDisk open(medium);
    CorvaneDisk& disk = open.disk;
    ASSERT_EQ(disk.getPartitionCount(), 3);
    EXPECT_EQ(disk.getDecodedDriveSize(), 1200 * kSector);
    EXPECT_EQ(disk.getTotalPartitionSize(), 1199 * kSector);
    EXPECT_EQ(disk.getPartitionSize(kBlank), kBlankBytes);
    EXPECT_EQ(disk.getPartitionType(), PartitionType::NotAnalyzed);

    ASSERT_TRUE(open.decode(kFat));
    EXPECT_TRUE(disk.wasFileSystemInitialized() && disk.wasDriveFormatted());
    EXPECT_EQ(disk.getPartitionOffset(), kFatOffset);
    EXPECT_EQ(disk.getFileSystemOffset(), 35 * kSector) << "a boot sector, two tables and 512 root entries";
    EXPECT_EQ(disk.getFSStartingCluster(kFat), 2);
    EXPECT_EQ(disk.getPartitionSize(kFat), disk.getFreeSpace());
    EXPECT_EQ(*disk.getBlockLayout(), (io::BlockLayout{{2, disk.getTotalClusterCount() + 1}}));
    EXPECT_FALSE(disk.decodeFileTable()) << "a second time";

    ASSERT_TRUE(disk.analyzePartition(kBlank));
    EXPECT_FALSE(disk.wasFileSystemInitialized() || disk.hasFileSystem() || disk.wasDriveFormatted());
    EXPECT_EQ(disk.getFileSystem(), "Unknown");
    EXPECT_EQ(disk.getFreeSpace(), kBlankBytes);
    EXPECT_EQ(disk.getTotalClusterCount(), 136);
    EXPECT_EQ(disk.getBlockLayout(), nullptr);
    EXPECT_FALSE(disk.populateUnallocatedSpace());
}

TEST_F(CorvaneDiskTest, TheScanAndTheByteStreamAgreeBeforeAnyTableIsDecoded) {
    OpenDisk whole(medium);
    ASSERT_TRUE(whole.disk.analyzePartition(kFat));
    EXPECT_EQ(whole.disk.getFileSystemConfiguration(kFat)->blockSize, 2048);

    medium.resize(kFatOffset + kSector);  // The boot sector, but no table.
    OpenDisk cut(medium);
    ASSERT_TRUE(cut.disk.analyzePartition(kFat));
    EXPECT_FALSE(cut.disk.hasFileSystem());
    EXPECT_EQ(cut.disk.getClusterSize(), 512);
    EXPECT_EQ(*cut.disk.getFileSystemConfiguration(kFat),
              (FileSystemConfiguration{.memoryLimit = 64 << 20, .chunkSize = 4 << 20, .byteOffset = kFatOffset}));
}

TEST_F(CorvaneDiskTest, RefusesWhatNeedsAPartitionThatIsNotThere) {
    OpenDisk open(medium);
    CorvaneDisk& disk = open.disk;
    for (const int32_t index : {-1, 3, INT32_MIN}) {
        EXPECT_FALSE(disk.analyzePartition(index));
        EXPECT_FALSE(disk.setPIM((folder / "store").string(), kSegment, index));
        EXPECT_FALSE(disk.getPartitionInformationManager(index) || disk.getFileSystemConfiguration(index));
        EXPECT_FALSE(disk.getPartitionSize(index) || disk.getFSStartingCluster(index));
    }
    EXPECT_TRUE(diagnostics.contains("(tnPartition >= pnPartition) Reassembly::CorvaneDisk::analyzePartition:482\n"));

    const auto expectNoCurrentPartition = [&] {
        EXPECT_FALSE(disk.hasFileSystem() || disk.getFreeSpace() || disk.getFileSystemOffset() ||
                     disk.getBlockLayout());
        EXPECT_FALSE(disk.getTotalClusterCount() || disk.getClusterSize() || disk.getSectorSize());
        EXPECT_TRUE(disk.getVolumeName().empty() && disk.getFileSystem().empty());
        EXPECT_FALSE(disk.overrideDisk(1000, 512, 0) || disk.overridePartition(512, 0));
        EXPECT_FALSE(disk.populateUnallocatedSpace() || disk.decodeFileTable());
    };
    expectNoCurrentPartition();
    ASSERT_TRUE(open.decode(kFat));
    ASSERT_TRUE(disk.determineDiskInformation(u"another", 0));
    expectNoCurrentPartition();
    ASSERT_TRUE(open.decode(kFat));
    disk.close();
    expectNoCurrentPartition();
    EXPECT_FALSE(disk.analyzePartition(0) || disk.getInputStream());
}

TEST_F(CorvaneDiskTest, OverridesMoveTheScanAndTheByteStreamAlike) {
    constexpr int64_t kFar = int64_t{5} << 30;
    OpenDisk open(medium);
    CorvaneDisk& disk = open.disk;
    ASSERT_TRUE(disk.analyzePartition(kBlank));
    const FileSystemConfiguration& configuration = *disk.getFileSystemConfiguration(kBlank);

    ASSERT_TRUE(disk.overridePartition(0, 4000));
    EXPECT_EQ(configuration.positionOf(1), kBlankOffset + 4000 + 512);
    EXPECT_EQ(disk.getFileSystemOffset(), 0) << "no file system was recognised";
    EXPECT_EQ(disk.getTotalClusterCount(), 129);

    ASSERT_TRUE(disk.overrideDisk(kFar + 4097, 4096, kFar));
    EXPECT_FALSE(disk.overridePartition(-1, 0) || disk.overridePartition(512, -1));
    EXPECT_EQ(configuration.positionOf(1), kFar + 4096);
    EXPECT_EQ(disk.getPartitionOffset() + disk.getFileSystemOffset(), 0);
    EXPECT_EQ(disk.getTotalClusterCount(), 2);

    ASSERT_TRUE(disk.analyzePartition(kFat) && disk.overridePartition(2048, 4096));
    EXPECT_EQ(disk.getFileSystemOffset(), 4096);
}

TEST_F(CorvaneDiskTest, AStoreNeedsANewFileAndGoesWhenItsPartitionIsAnalysedAgain) {
    OpenDisk open(medium);
    CorvaneDisk& disk = open.disk;
    const std::string name = (folder / "store").string();
    ASSERT_TRUE(disk.analyzePartition(kFat));
    EXPECT_FALSE(disk.decodeFileTable());
    EXPECT_TRUE(diagnostics.contains("PIM is NULL 2\n"));

    ASSERT_TRUE(disk.setPIM(name, kSegment, kFat));
    PartitionInformationManager* store = disk.getPartitionInformationManager(kFat);
    ASSERT_TRUE(disk.analyzePartition(kBlank));
    EXPECT_EQ(disk.getPartitionInformationManager(kFat), store);

    ASSERT_TRUE(disk.analyzePartition(kFat));
    EXPECT_EQ(disk.getPartitionInformationManager(kFat), nullptr);
    EXPECT_TRUE(diagnostics.contains("_ERROR_ Filename for PIM is empty. "));
    EXPECT_FALSE(disk.setPIM(name, 0, kFat));
    EXPECT_TRUE(diagnostics.contains("_ERROR_ Could not create segment. File " + name + " already exist!\n"));

    std::filesystem::remove(name);
    EXPECT_NE(disk.getPartitionInformationManager(kFat), nullptr);
    EXPECT_EQ(std::filesystem::file_size(name), 4 << 20);
}

TEST_F(CorvaneDiskTest, WorkGoesOnWithAMediumThatWasPutBack) {
    writeFile(folder / "before", medium);
    CorvaneDisk disk;
    EXPECT_FALSE(disk.determineDiskInformation((folder / "missing").u16string(), 0));
    ASSERT_TRUE(disk.determineDiskInformation((folder / "before").u16string(), 0));
    ASSERT_TRUE(disk.analyzePartition(kFat) && disk.setPIM((folder / "store").string(), kSegment, kFat));
    io::InputStream* stream = disk.getInputStream();

    EXPECT_FALSE(disk.reOpenDrive((folder / "missing").u16string()));
    EXPECT_EQ(disk.getInputStream(), nullptr);
    EXPECT_FALSE(disk.analyzePartition(kBlank));

    put(medium, kBlankOffset, bytesOf("after"));
    writeFile(folder / "after", medium);
    ASSERT_TRUE(disk.reOpenDrive((folder / "after").u16string()));
    EXPECT_TRUE(disk.decodeFileTable());
    Bytes seen(5);
    stream->read_at(seen, kBlankOffset);
    EXPECT_EQ(seen, bytesOf("after"));
}

}  // namespace
}  // namespace Reassembly

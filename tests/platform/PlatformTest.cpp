/*
 * Checks the platform functions that behave alike on the supported systems: raw reading of an
 * image, creating and opening a file to be mapped, and opening a folder. The tests work on files
 * in temporary folders, some with names outside ASCII.
 */
#include <gtest/gtest.h>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/RawDevice.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace Reassembly::platform {
namespace {

TEST(RawDevice, ReadsAnImageBeyondFourGibibytesUpToItsEnd) {
    // An offset cut to 32 bits would land near 1 GiB, where a full 1024 bytes could be read
    // instead of 612.
    constexpr int64_t kFar = int64_t{5} << 30;
    const test::TempDir folder;
    test::writeFile(folder / u"größe 写.img", {});
    std::filesystem::resize_file(folder / u"größe 写.img", kFar + 100);

    const auto device = openRawDevice((folder / u"größe 写.img").u16string());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->length(), kFar + 100);
    test::Bytes sectors(1024, 0xFF);
    // 512 bytes before the 5 GiB mark and 100 behind it. The buffer was filled with 0xFF, so the
    // zero shows that the last byte was really written.
    EXPECT_EQ(device->read(kFar - 512, sectors).bytes, 612);
    EXPECT_EQ(sectors[611], 0);
    // Behind the end there are no bytes and no error, while a negative offset is an error.
    EXPECT_EQ(device->read(kFar + 512, sectors).bytes, 0);
    EXPECT_NE(device->read(-512, sectors).error, 0);
}

TEST(MappableFile, IsCreatedOnlyOnce) {
    const test::TempDir folder;
    const auto path = folder.path() / pathFromUtf8("segment 写");
    EXPECT_FALSE(openMappableFile(path));
    EXPECT_TRUE(createMappableFile(path, 65536));
    // The refused second call must also leave the existing file at its size.
    EXPECT_FALSE(createMappableFile(path, 4096));
    EXPECT_EQ(std::filesystem::file_size(folder / u"segment 写"), 65536u);
    EXPECT_TRUE(openMappableFile(path));
}

TEST(Desktop, OpensNothingButAFolder) {
    const test::TempDir folder;
    test::writeFile(folder / "program.exe", {});
    EXPECT_FALSE(openFolder(folder / "program.exe"));
    EXPECT_FALSE(openFolder(folder / "absent"));
}

}  // namespace
}  // namespace Reassembly::platform

#include <gtest/gtest.h>

#include "support/Collation.h"
#include "support/SampleFiles.h"

namespace Reassembly::test {
namespace {

constexpr size_t kBlock = 512;
constexpr uint32_t kWindowBlocks = 4096;

/// Its first chunk claims a megabyte, all of which is read to find that the checksum is wrong.
Bytes greedyPng() {
    Bytes block = bytesOf({"\x89PNG\r\n\x1A\n\0\x10\0\0IDAT", 16});
    block.resize(kBlock, 1);
    return block;
}

TEST(CarveAllowance, HeadersInEveryBlockTakeLinearTimeAndSpareThePictureBehindThem) {
    constexpr size_t kHeaders = 1500;
    constexpr BlockNumber kPictureAt = 3700;
    Bytes medium;
    for (size_t i = 0; i < kHeaders; ++i) append(medium, greedyPng());
    put(medium, kPictureAt * kBlock, samplePicture("png"));

    Collation collation(medium, {.windowBlocks = kWindowBlocks});
    ASSERT_TRUE(collation.pass());
    EXPECT_LT(collation.window.effort(), 40 * std::ssize(medium));
    EXPECT_TRUE(collation.storedAt(kPictureAt));
}

}  // namespace
}  // namespace Reassembly::test

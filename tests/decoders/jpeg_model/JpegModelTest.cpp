/*
 * Runs JpegModel on files made from ImageMagick's built-in rose picture. The decode tests ask for
 * either properties or metadata and inspect the RecoveredFile that is filled in. findEnd is tested
 * separately, on files padded to whole blocks, where 0 means that no end was found.
 */
#include "decoders/jpeg_model/JpegModel.h"

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/ExifBuilder.h"
#include "support/Photos.h"
#include "support/Shell.h"
#include "utils/Arithmetic.h"

namespace Reassembly::test {
namespace {

constexpr uint8_t kApp2 = 0xE2;

// The `!` makes convert ignore the aspect ratio, so the size is exactly the one asked for.
Bytes roseJpeg(const std::string& size, const std::string& options = "") {
    return encodeJpeg(run("convert rose: -resize " + size + "! ppm:-"), options);
}

TEST(JpegModel, ListsTheHeadersProperties) {
    const Bytes jpeg = roseJpeg("100x33", "-progressive -sample 2x2");
    RecoveredFile result(FileType::Jpeg);
    ASSERT_TRUE(JpegModel().decode(jpeg, DecodeProperties, result, 512));

    const size_t scan = ByteView(jpeg).text().find("\xFF\xDA");
    std::string text;
    for (const ImageProperty& property : result.properties) text += property.name + "=" + property.value + " ";
    // The length field behind the marker counts itself, so the header ends at scan + 2 plus its
    // value. Sampling 2x2 gives MCUs of 16 pixels, which pads 100 to 112 and 33 to 48. Comparing
    // one joined string checks the order as well.
    EXPECT_EQ(text, concatenate(
                        "Width=100 Height=33 HeaderLength=", scan + 2 + ByteView(jpeg).u16be(scan + 2),
                        " Depth=8 NumComponents=3 ColorSpace=YCbCr Type=Progressive PaddedWidth=112 PaddedHeight=48 "));
    EXPECT_FALSE(JpegModel().decode(ByteView(jpeg).from(0, 30), DecodeProperties, result, 512));
}

TEST(JpegModel, FindsThumbnailsThatExifDoesNotList) {
    const Bytes unlisted = roseJpeg("24x12");
    Bytes jpeg = withSegment(roseJpeg("100x80"), kApp2, unlisted);
    // This has the start and end markers of a JPEG but no picture, so it must be logged and left
    // out of the thumbnails.
    jpeg = withSegment(jpeg, kApp2, bytesOf("\xFF\xD8 no picture \xFF\xD9"));
    jpeg = withExif(jpeg, {.dateTime = "2021:03:04 05:06:07", .thumbnail = roseJpeg("16x8")});

    const DiagnosticCapture log;
    RecoveredFile result(FileType::Jpeg);
    ASSERT_TRUE(JpegModel().decode(jpeg, DecodeMetadata, result, 512));
    ASSERT_EQ(result.thumbnails.size(), 2u);
    EXPECT_EQ(result.thumbnails[0].width, 16u);
    EXPECT_EQ(result.thumbnails[1].width, 24u);
    EXPECT_TRUE(std::ranges::equal(result.thumbnails[1].bytes(), unlisted));
    EXPECT_EQ(log.text(), "decoders/jpeg_model/JpegModel:113: Embedded thumbnail appears to be corrupt.\n");
}

TEST(JpegModel, SeeksTheEndInTheLastBlockAndNeverInTheHeader) {
    const Bytes jpeg = withExif(roseJpeg("100x80"), {.thumbnail = roseJpeg("16x8")});
    const uint32_t size = jpeg.size();
    // One block, many, a last block that is full, and an end marker that straddles two.
    for (const uint32_t blockSize : {65'536u, 512u, size, size - 1}) {
        Bytes blocks = jpeg;
        // A second end marker in the slack must not win over the first. A full last block has no
        // slack and gets none.
        append(blocks, ByteView(bytesOf("..\xFF\xD9")).from(0, roundUp(size, blockSize) - size));
        padTo(blocks, blockSize);
        EXPECT_EQ(JpegModel::findEnd(blocks, blockSize), size) << blockSize;
        // Now the end marker is no longer in the last block, so it must not be found.
        blocks.resize(blocks.size() + 2 * blockSize);
        EXPECT_EQ(JpegModel::findEnd(blocks, blockSize), 0u) << blockSize;
    }
    // The thumbnail's own end marker lies within the header and must not be taken for the end of a
    // cut file.
    for (uint32_t cut = 0; cut < size; cut += 7)
        ASSERT_EQ(JpegModel::findEnd(ByteView(jpeg).from(0, cut), 65'536), 0u) << cut;
}

}  // namespace
}  // namespace Reassembly::test

#include <gmock/gmock.h>

#include "decoders/bmp_model/DecoderBmp.h"
#include "decoders/shared/BmpUtils.h"
#include "support/DiagnosticCapture.h"
#include "support/Shell.h"

namespace Reassembly::test {
namespace {

using namespace BmpUtils;

Bytes withField(Bytes bmp, size_t offset, uint32_t value) {
    putField(bmp, offset, value, 4, ByteOrder::Little);
    return bmp;
}

TEST(ImageBuffer, CopiesShareOwnedBytesAndFreeingTouchesNobodyElses) {
    const Bytes file = bytesOf("borrowed");
    ImageBuffer image(FileType::Jpeg);
    ASSERT_TRUE(image.setData(bytesOf("owned"), ImageBuffer::Storage::Copy));
    EXPECT_FALSE(image.setData({}));

    const ImageBuffer copy = image;
    EXPECT_EQ(copy.bytes().data(), image.bytes().data());
    image.freeData();
    image.freeData();
    EXPECT_EQ(copy.bytes().text(), "owned");

    ASSERT_TRUE(image.setData(file));
    EXPECT_EQ(image.bytes().data(), file.data());
    image.freeData();
    EXPECT_EQ(image.size(), 0u);
    EXPECT_EQ(file, bytesOf("borrowed"));
}

TEST(BmpUtils, CreatesBlankPicturesWithinTheLimit) {
    const Bytes gray = Create(3, 2, 24).value();
    EXPECT_EQ(Bytes(gray.begin() + kHeaderSize, gray.end()), Bytes(24, 128));
    EXPECT_EQ(run("convert bmp:- rgb:-", Create(1, 2, 24, Pixel{1, 2, 3}).value()), (Bytes{3, 2, 1, 3, 2, 1}));

    EXPECT_FALSE(Create(0, 1, 24));
    EXPECT_FALSE(Create(1, 1, 12));
    EXPECT_FALSE(Create(20'000, 10'000, 8));
    EXPECT_FALSE(Create(1u << 30, 4, 32));
}

TEST(BmpUtils, ChecksHeaders) {
    const Bytes bmp = Create(3, 2, 24).value();
    const std::tuple<Bytes, uint32_t, std::string_view> cases[] = {
        {bmp, 78, ""},
        {withField(bmp, kFileSizeAt, 62'914'560), 62'914'560, ""},
        {withField(bmp, kFileSizeAt, 62'914'561), 0, ""},
        {withField(bmp, 0, 'B' | 'N' << 8), 0, ""},
        {withField(bmp, kFileSizeAt, 0), 0, "DecoderBmp:40: Corrupted BMP header?"},
        {Bytes(bmp.begin(), bmp.begin() + 53), 0, "BmpUtils:277: Empty/Corrupted BMP?"},
        {withField(bmp, kHeightAt, 0), 0, "BmpUtils:319: Corrupted BMP header?"},
        {withField(bmp, kHeightAt, -2), 0, "BmpUtils:319:"},
        {withField(bmp, kInfoSizeAt, 65), 0, "BmpUtils:319:"},
    };
    for (const auto& [data, size, message] : cases) {
        const DiagnosticCapture log;
        EXPECT_EQ(checkBmpHeader(data).value_or(0), size) << message;
        EXPECT_TRUE(message.empty() ? log.text().empty() : log.contains(message)) << log.text();
    }
}

std::optional<Bytes> resized(ByteView bmp, uint32_t width, uint32_t height) {
    ImageBuffer source(FileType::Bmp);
    ImageBuffer target(FileType::Bmp);
    if (!source.setData(bmp) || !ReadHeader(source) || !Resize(target, source, width, height)) return std::nullopt;
    return run("convert bmp:- rgb:-", target.bytes());
}

TEST(BmpUtils, ResizesTrueColorUnderAnyHeaderAndRefusesTheRest) {
    const Bytes tripled = run("convert rose: -sample 300% rgb:-");
    for (const std::string format : {"bmp3:-", "bmp:-", "-alpha on bmp:-"}) {
        EXPECT_TRUE(resized(run("convert rose: " + format), 210, 138) == tripled) << format;
        EXPECT_TRUE(resized(run("convert rose: -sample 300% " + format), 70, 46) == run("convert rose: rgb:-"))
            << format;
    }
    for (const std::string format : {"-type Palette -compress None bmp3:-", "-type Palette -compress RLE bmp3:-",
                                     "-monochrome bmp3:-", "-define bmp:subtype=RGB565 bmp:-", "bmp2:-"}) {
        EXPECT_FALSE(resized(run("convert rose: " + format), 10, 10)) << format;
    }
}

TEST(BmpUtils, WhatACutPictureLacksIsGray) {
    Bytes bmp = Create(1, 2, 24, Pixel{9, 9, 9}).value();
    bmp.resize(bmp.size() - 2);
    EXPECT_EQ(resized(bmp, 1, 2), (Bytes{128, 128, 128, 9, 9, 9}));
}

}  // namespace
}  // namespace Reassembly::test

#include "decoders/shared/ImageScaler.h"

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/Shell.h"

namespace Reassembly::test {
namespace {

using Size = ImageScaler::Size;

TEST(ImageScaler, CompletesTheTargetSize) {
    EXPECT_EQ(ImageScaler::computeTargetSize({4000, 3000}, {160, 0}), (Size{160, 120}));
    EXPECT_EQ(ImageScaler::computeTargetSize({4000, 3000}, {0, 128}), (Size{170, 128}));
    EXPECT_EQ(ImageScaler::computeTargetSize({4000, 3000}, {7, 9}), (Size{7, 9}));
    EXPECT_EQ(ImageScaler::computeTargetSize({4000, 10}, {160, 0}), (Size{160, 1}));
    EXPECT_FALSE(ImageScaler::computeTargetSize({UINT32_MAX, 1}, {0, 128}));
    EXPECT_FALSE(ImageScaler::computeTargetSize({0, 3000}, {160, 0}));
}

TEST(ImageScaler, EveryFormatKeepsItsColorsInTheirCorners) {
    const std::string corners = "convert \\( xc:red xc:lime +append \\) \\( xc:blue xc:white +append \\) -append";
    const Bytes expected = run(corners + " -sample 40x20! -depth 8 rgb:-");
    const std::pair<FileType, std::string> formats[] = {
        {FileType::Jpeg, "jpg:-"}, {FileType::Png, "png:-"}, {FileType::Bmp, "-type TrueColor bmp:-"}};
    for (const auto& [type, format] : formats) {
        ImageBuffer source(type);
        source.adoptData(run(corners + " -sample 320x160! -quality 95 " + format));
        ImageBuffer preview(FileType::Bmp);
        ASSERT_TRUE(ImageScaler::scale(source, {40, 0}, preview)) << format;
        EXPECT_EQ((Size{preview.width, preview.height}), (Size{40, 20}));
        EXPECT_TRUE(std::ranges::equal(run("convert bmp:- rgb:-", preview.bytes()), expected, [](int a, int b) {
            return std::abs(a - b) <= 4;
        })) << format;
    }
}

TEST(ImageScaler, SaysWhyItFails) {
    const Bytes png = run("convert rose: png:-");
    const std::tuple<FileType, Bytes, Size, std::string_view> cases[] = {
        {FileType::Png, {}, {9, 9}, ":25: empty input image."},
        {FileType::Tiff, png, {9, 9}, ":33: Invalid image type."},
        {FileType::Jpeg, png, {9, 9}, ":80: Failed to obtain"},
        {FileType::Png, Bytes(png.begin(), png.end() - 1), {9, 9}, ":80: Failed to obtain"},
        {FileType::Png, png, {0, 0}, "both zero.\ndecoders/shared/ImageScaler:87: Invalid parameters."},
    };
    for (const auto& [type, bytes, size, message] : cases) {
        const DiagnosticCapture log;
        ImageBuffer source(type);
        source.adoptData(bytes);
        ImageBuffer preview(FileType::Bmp);
        EXPECT_FALSE(ImageScaler::scale(source, size, preview));
        EXPECT_EQ(preview.size(), 0u);
        EXPECT_TRUE(log.contains(message)) << log.text();
    }
}

}  // namespace
}  // namespace Reassembly::test

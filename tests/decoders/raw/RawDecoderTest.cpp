/*
 * Runs the raw decoders that the factory makes over small files built in memory. A table of
 * samples states what a format should yield for size and thumbnails, metadata, properties and
 * preview, and one test puts these requests to every sample. Further tests cover TIFF conversion,
 * the choice between thumbnail and preview, and a missing end. The last one damages the
 * directories and checks that no result reaches outside the file.
 */
#include <gtest/gtest.h>

#include "decoders/DecoderFactory.h"
#include "support/DiagnosticCapture.h"
#include "support/RawFiles.h"
#include "support/Shell.h"

namespace Reassembly {
namespace {

using namespace test;
using tiff::Tag;
using F = TiffField;
using Contents = std::vector<Bytes>;

constexpr uint32_t kBlockSize = 512;
// Metadata is asked for as well, and the check for the camera model relies on it.
constexpr DecodeFlags kSizeAndThumbnails{DecodeFileSize, DecodeMetadata, DecodeThumbnails};

// An image that does not own its data points into `file`, so `file` has to outlive the result.
std::optional<RecoveredFile> decode(FileType type, const Bytes& file, DecodeFlags flags) {
    RecoveredFile result(type);
    return makeDecoder(type)->decode(file, flags, result, kBlockSize) ? std::optional(result) : std::nullopt;
}

Bytes copyOf(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

/// A JPEG as it is, and a BMP as the R, G, B that ImageMagick reads from it.
Contents contentsOf(const ImageList& images) {
    Contents contents;
    for (const ImageBuffer& image : images) {
        contents.push_back(image.type == FileType::Bmp ? run("convert bmp:- -depth 8 rgb:-", image.bytes())
                                                       : copyOf(image.bytes()));
    }
    return contents;
}

std::string textOf(const PropertyList& properties) {
    std::string text;
    for (const ImageProperty& property : properties) text += property.name + "=" + property.value + ";";
    return text;
}

struct Sample {
    FileType type;
    Bytes file;
    // False for a format whose decoder gives no size: `fileSize` stays 0, and a request for the
    // size alone fails.
    bool knowsItsSize;
    Contents thumbnails;
    Contents images;
    std::string properties;
};

std::vector<Sample> samples() {
    using enum FileType;
    const Bytes small = rawThumbnail(), large = rawPreview(), rgb = rawRgbThumbnail(), raf = rafFile();
    // The file gives the offset of its JPEG at byte 84 and the length at byte 88, both big-endian.
    const ByteView rafJpeg = ByteView(raf).slice(ByteView(raf).u32be(84), ByteView(raf).u32be(88));
    const std::string sensor = "Width=3000;Height=2000;", preview = "Width=640;Height=480;";
    const std::string depth = "BitsPerSample=12;SamplesPerPixel=1;";
    return {
        {Crw, crwFile(), true, {small}, {large}, preview + "ColorSpace=sRGB;"},
        {Cr2, cr2File(), true, {small}, {large}, preview + "BitDepth=8 8 8;Compression=JPEG Compressed;"},
        {Nef, nefFile(), true, {rgb, small}, {large}, preview + depth},
        {Orf, orfFile(), false, {small}, {large}, preview + depth},
        {Mrw, mrwFile(), false, {small}, {}, sensor + depth},
        {Raf, raf, false, {small}, {copyOf(rafJpeg)}, sensor + "ColorSpace=sRGB;"},
        {Tiff,
         tiffFile(101, 90),
         false,
         {},
         {noise(101 * 90 * 3)},
         "Width=101;Height=90;BitsPerSample=8 8 8;SamplesPerPixel=3;"},
        {Dng, dngFile(), false, {rgb}, {large}, preview + depth},
        {Arw, arwFile(), false, {small}, {large}, sensor + depth},
        {Sr2, arwFile(), false, {small}, {large}, sensor + depth},
        {Erf, erfFile(), false, {rgb}, {large}, preview + depth},
    };
}

TEST(RawDecoder, AnswersTheFourRequestsForEveryFormat) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(static_cast<int>(sample.type));
        Bytes carved = sample.file;
        // With noise behind the file, the size has to come from the format itself; the length of
        // the input would be 100 too large.
        append(carved, noise(100, 5));

        const auto listed = decode(sample.type, carved, kSizeAndThumbnails);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->fileSize, sample.knowsItsSize ? sample.file.size() : 0);
        EXPECT_TRUE(contentsOf(listed->thumbnails) == sample.thumbnails);
        EXPECT_TRUE(Decoder::findPropertyValue(listed->metadata, "Exif.Image.Model"));
        EXPECT_TRUE(listed->properties.empty());

        const auto described = decode(sample.type, carved, DecodeProperties);
        ASSERT_TRUE(described);
        EXPECT_EQ(textOf(described->properties), sample.properties);

        const auto shown = decode(sample.type, carved, DecodePreview);
        // A format without a preview may either refuse or return no images. Mrw is the sample with
        // an empty list here.
        EXPECT_TRUE(contentsOf(shown ? shown->images : ImageList()) == sample.images);
        EXPECT_EQ(decode(sample.type, carved, DecodeFileSize).has_value(), sample.knowsItsSize);
    }
}

TEST(RawDecoder, ConvertsTheFirstPictureOfATiffOrElseHandsOutTheFile) {
    const Bytes pixels = noise(31 * 20 * 3);
    const auto convert = [&](const std::string& options) {
        return run("convert -size 31x20 -depth 8 rgb:- " + options + " tiff:-", pixels);
    };
    // The first options ask for a big-endian file with short strips. The second add a half-size
    // copy as another picture, which must not be taken for the first; its parentheses are escaped
    // for the shell.
    for (const char* options :
         {"-define tiff:endian=msb -define tiff:rows-per-strip=3", "\\( +clone -resize 50% \\)"}) {
        const Bytes file = convert(options);
        EXPECT_TRUE(contentsOf(decode(FileType::Tiff, file, DecodePreview).value().images) == Contents{pixels})
            << options;
    }
    // Samples of 16 bits, LZW data, separate planes and a gray picture are not converted. The
    // whole file comes back as an image of type Tiff.
    for (const char* options : {"-depth 16", "-compress lzw", "-interlace plane", "-colorspace gray"}) {
        const Bytes file = convert(options);
        const ImageBuffer image = decode(FileType::Tiff, file, DecodePreview).value().images.at(0);
        EXPECT_EQ(image.type, FileType::Tiff) << options;
        EXPECT_EQ(image.size(), file.size());
    }
}

TEST(RawDecoder, SortsTheJpegsOfAnOrfBySize) {
    const auto orfWith = [](Bytes inNote, Bytes inDirectory) {
        // The length 8 is passed along because the signature contains NUL bytes, at which a plain
        // literal would end.
        const F note = F::makerNote({"OLYMP\0\x01\0", 8}, {F::bytes(Tag{0x0100}, std::move(inNote))});
        return buildTiff({{F::pointer(Tag::ExifIfd, {{note}})},
                          {F::data(Tag::JpegOffset, Tag::JpegByteCount, {std::move(inDirectory)})}},
                         {.magic = 0x4F52});
    };
    const Bytes small = rawThumbnail(), large = rawPreview();
    for (const Bytes& orf : {orfWith(small, large), orfWith(large, small)}) {
        const RecoveredFile result = decode(FileType::Orf, orf, DecodePreview).value();
        EXPECT_TRUE(contentsOf(result.thumbnails) == Contents{small});
        EXPECT_TRUE(contentsOf(result.images) == Contents{large});
    }
    // Of two JPEGs with the same size, neither counts as a preview.
    EXPECT_TRUE(decode(FileType::Orf, orfWith(small, small), DecodePreview).value().images.empty());

    // Both the metadata reader and the walk find this one, and it is still the only one.
    Bytes onlyPreview = orfFile();
    // Tag 0x0100 and type 7 in little-endian order. Writing 0xF0 over the first byte turns the tag
    // into 0x01F0, so the thumbnail is no longer found under its own tag.
    const Bytes thumbnailEntry{0x00, 0x01, 0x07, 0x00};
    *std::ranges::search(onlyPreview, thumbnailEntry).begin() = 0xF0;
    EXPECT_TRUE(contentsOf(decode(FileType::Orf, onlyPreview, DecodePreview).value().images) == Contents{large});
}

TEST(RawDecoder, FindsTheThumbnailOfAnMrwWhoseBlocksComeInAnotherOrder) {
    Bytes mrw = mrwFile();
    // Removes the 124 bytes behind the first 8, so that what used to follow them now comes first.
    mrw.erase(mrw.begin() + 8, mrw.begin() + 132);
    EXPECT_TRUE(contentsOf(decode(FileType::Mrw, mrw, DecodeThumbnails).value().thumbnails) ==
                Contents{rawThumbnail()});
}

TEST(RawDecoder, ReportsACrwWithoutAnEnd) {
    const DiagnosticCapture log;
    Bytes crw = crwFile();
    crw.resize(crw.size() - 200);
    EXPECT_FALSE(decode(FileType::Crw, crw, kSizeAndThumbnails));
    // The whole text is compared, with the line number in it, so a change to that message or its
    // place in the decoder has to be repeated here.
    EXPECT_EQ(log.text(), "_ERROR_ Reassembly::DecoderRawCiff::decode: Ln 46 CRW file size calculation failed\n");
}

TEST(RawDecoder, HandsOutNothingFromBeyondADamagedFile) {
    const DiagnosticCapture log;
    const DecodeFlags everything{DecodeFileSize, DecodeMetadata, DecodeThumbnails, DecodeProperties, DecodePreview};
    for (const Sample& sample : samples()) {
        constexpr size_t kDirectoryBytes = 700;
        // A CRW has its directory at the end of the file, while the damage to the other samples
        // goes to their first 700 bytes.
        const size_t directories = sample.type == FileType::Crw ? sample.file.size() - kDirectoryBytes : 0;
        for (uint64_t seed = 0; seed < 60; ++seed) {
            Bytes file = sample.file;
            put(file, directories, damaged(copyOf(ByteView(file).slice(directories, kDirectoryBytes)), 6, seed));
            // Seeds 0, 3, 6 and so on also cut the file, to 0, 300, 600 bytes and so on; seed 0
            // therefore tests an empty file.
            if (seed % 3 == 0) file.resize(seed * 100);

            // A refused file becomes an empty result, which passes the checks below.
            const RecoveredFile result = decode(sample.type, file, everything).value_or(RecoveredFile(sample.type));
            EXPECT_LE(result.fileSize, file.size());
            for (const ImageList& list : {result.thumbnails, result.images}) {
                for (const ImageBuffer& image : list) {
                    // An image either holds its own bytes or is a view of the file, and then its
                    // start and length must both lie inside.
                    EXPECT_TRUE(image.ownsData() ||
                                ByteView(file).has(image.bytes().data() - file.data(), image.size()));
                }
            }
        }
    }
}

}  // namespace
}  // namespace Reassembly

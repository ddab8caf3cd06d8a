#include "decoders/shared/MetaDataReader.h"

#include <gmock/gmock.h>

#include "decoders/shared/Decoder.h"
#include "support/DiagnosticCapture.h"
#include "support/ExifBuilder.h"
#include "support/RawFiles.h"
#include "support/Shell.h"

namespace Reassembly::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

const std::string kDate = "2021:03:04 05:06:07";
const ImageProperty kDateEntry{"Exif.Image.DateTime", kDate, PropertyType::Text};

struct Extraction {
    explicit Extraction(Bytes bytes, FileType type = FileType::Jpeg)
        : file(std::move(bytes)), found(MetaDataReader::extractMetaData(file, type, metadata, thumbnails)) {}

    Bytes file;
    PropertyList metadata;
    ImageList thumbnails;
    bool found;
};

Bytes smallJpeg() {
    return run("convert rose: jpg:-");
}

Bytes withPhotoshopResources(ByteView jpeg, std::initializer_list<std::pair<uint16_t, Bytes>> resources) {
    Bytes body = bytesOf(std::string("Photoshop 3.0") + '\0');
    for (const auto& [id, data] : resources) {
        padTo(body, 2);
        append(body, bytesOf("8BIM"));
        appendField(body, id, 2, ByteOrder::Big);
        append(body, Bytes{2, 'i', 'd', 0});
        appendField(body, data.size(), 4, ByteOrder::Big);
        append(body, data);
    }
    return withSegment(jpeg, 0xED, body);
}

TEST(MetaDataReader, AgreesWithExiftoolOnACamerasPhoto) {
    const std::filesystem::path photo = "/usr/share/forensics-samples/original-files/pic1/IMG_1054.JPG";
    const Extraction got(readFile(photo));
    const auto exiftool = [&](const std::string& tag) {
        return std::string(ByteView(run("exiftool -b -" + tag + " " + shellWord(photo))).text());
    };
    ASSERT_TRUE(got.found);
    EXPECT_EQ(Decoder::findPropertyValue(got.metadata, "Exif.Photo.DateTimeOriginal"), exiftool("DateTimeOriginal"));
    EXPECT_THAT(got.metadata, Contains(ImageProperty{"Exif.Photo.PixelXDimension", exiftool("ExifImageWidth"),
                                                     PropertyType::Integer}));
    EXPECT_EQ(Decoder::findPropertyValue(got.metadata, "Exif.Photo.MakerNote"), std::nullopt);
    ASSERT_EQ(got.thumbnails.size(), 1u);
    EXPECT_TRUE(got.thumbnails[0].bytes().text() == exiftool("ThumbnailImage"));
    EXPECT_FALSE(got.thumbnails[0].ownsData());
}

TEST(MetaDataReader, ReadsPhotoshopsThumbnailAndNumericIptcEntries) {
    const Bytes jpeg = smallJpeg();
    Bytes thumbnail(28);
    append(thumbnail, jpeg);
    const Bytes versionAndCaption{0x1C, 2, 0, 0, 2, 0, 4, 0x1C, 2, 120, 0, 1, 'x'};
    const DiagnosticCapture log;

    const Extraction got(
        withPhotoshopResources(jpeg, {{0x03ED, Bytes(3)}, {0x040C, thumbnail}, {0x0404, versionAndCaption}}));
    EXPECT_THAT(got.metadata,
                ElementsAre(ImageProperty{"Iptc.Application2.RecordVersion", "4", PropertyType::Integer}));
    ASSERT_EQ(got.thumbnails.size(), 1u);
    EXPECT_TRUE(std::ranges::equal(got.thumbnails[0].bytes(), jpeg));
    EXPECT_EQ(std::pair(got.thumbnails[0].width, got.thumbnails[0].height), std::pair(70u, 46u));
    EXPECT_EQ(log.text(), "Warning: Photoshop IRB data is not padded to even size\n");

    const Extraction empty(withExif(withPhotoshopResources(jpeg, {{0x040C, Bytes(20)}}), {.dateTime = kDate}));
    EXPECT_FALSE(empty.found);
    EXPECT_THAT(empty.metadata, ElementsAre(kDateEntry));
}

TEST(MetaDataReader, OnlyTheFirstExifSegmentCounts) {
    const Extraction got(withExif(withExif(smallJpeg(), {.dateTime = "1999:09:09 09:09:09"}), {.dateTime = kDate}));
    EXPECT_THAT(got.metadata, ElementsAre(kDateEntry));
}

TEST(MetaDataReader, NothingOfExiv2sEscapesFromDamagedFiles) {
    const Bytes jpeg = withExif(Bytes(), {kDate, kDate, bytesOf("\xFF\xD8\xFF\xD9")});
    const Bytes tiff(jpeg.begin() + 12, jpeg.end());
    const DiagnosticCapture log;
    testing::internal::CaptureStderr();
    for (uint64_t seed = 0; seed < 500; ++seed) {
        for (const auto& [file, type] : {std::pair(jpeg, FileType::Jpeg), std::pair(tiff, FileType::Tiff)}) {
            const Extraction got(damaged(file, 4, seed), type);
            for (const ImageBuffer& thumbnail : got.thumbnails) {
                EXPECT_LE(thumbnail.bytes().end(), ByteView(got.file).end());
            }
        }
    }
    for (const Bytes& other : {Bytes(), Bytes(1), noise(100), run("convert rose: png:-")}) {
        EXPECT_FALSE(Extraction(other).found);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

Bytes tiffWhoseEntriesAllClaimTheWholeFile(uint8_t entries) {
    constexpr uint32_t kSize = 4096;
    Bytes tiff{'I', 'I', 42, 0, 8, 0, 0, 0};
    appendField(tiff, entries, 2, ByteOrder::Little);
    for (uint8_t tag = 0; tag < entries; ++tag) {
        append(tiff, Bytes{tag, 0x10, 1, 0});
        appendField(tiff, kSize - 8, 4, ByteOrder::Little);
        appendField(tiff, 8, 4, ByteOrder::Little);
    }
    tiff.resize(kSize);
    return tiff;
}

TEST(MetaDataReader, ReadsTheSameBytesOnlyAFewTimesOver) {
    EXPECT_EQ(Extraction(tiffWhoseEntriesAllClaimTheWholeFile(3), FileType::Tiff).metadata.size(), 3u);

    const Bytes tiff = tiffWhoseEntriesAllClaimTheWholeFile(200);
    Bytes mrw{0, 'M', 'R', 'M', 0, 0, 0x10, 0x10, 0, 'T', 'T', 'W', 0, 0, 0x10, 0};
    append(mrw, tiff);
    append(mrw, Bytes{0, 'P', 'A', 'D', 0, 0, 0, 0});
    Bytes raf = rafFile();
    putField(raf, 84, raf.size() - 12, 4, ByteOrder::Big);
    putField(raf, 88, tiff.size() + 12, 4, ByteOrder::Big);
    append(raf, tiff);

    for (const Bytes& file : {tiff, mrw, raf}) {
        const auto isCopy = [](const ImageProperty& entry) { return entry.value.size() > 4000; };
        EXPECT_EQ(std::ranges::count_if(Extraction(file, FileType::Tiff).metadata, isCopy), 4) << file.size();
    }
}

TEST(MetaDataReader, PassesOverWhatWouldBecomeCountlessEntriesInAMakerNote) {
    using tiff::Tag;
    const auto inNote = [](const char* make, std::string_view header, TiffField field) {
        return buildTiff({{TiffField::text(Tag::DateTime, kDate), TiffField::text(Tag::Make, make),
                           TiffField::pointer(Tag::ExifIfd, {{TiffField::makerNote(header, {field, field})}})}});
    };
    const auto array = [](uint16_t tag) { return TiffField::bytes(Tag{tag}, Bytes(70'000, 1)); };

    for (const Bytes& file :
         {inNote("Canon", "", array(0x0001)),
          inNote("SONY", {"SONY DSC \0\0\0", 12}, TiffField::pointer(Tag{0xB028}, {{array(0x0001)}}))}) {
        const Extraction got(file, FileType::Tiff);
        EXPECT_THAT(got.metadata, Contains(kDateEntry));
        EXPECT_LT(got.metadata.size(), 20u);
    }
}

TEST(MetaDataReader, ReadsNoMoreIptcDataThanAPhotoHas) {
    const auto withVersion = [](Bytes sets) {
        append(sets, Bytes{0x1C, 2, 0, 0, 2, 0, 4});
        return sets;
    };
    Bytes keywords;
    while (keywords.size() < 40'000) append(keywords, Bytes{0x1C, 2, 25, 0, 1, 'x'});
    const Bytes last = withPhotoshopResources(smallJpeg(), {{0x0404, withVersion(keywords)}});

    const DiagnosticCapture quiet;
    EXPECT_TRUE(Extraction(last).found);
    EXPECT_FALSE(Extraction(withPhotoshopResources(last, {{0x0404, keywords}})).found);
}

/// A CIFF heap: `values`, then a directory whose entries each claim the first so many bytes.
Bytes ciffHeap(Bytes values, std::initializer_list<std::pair<uint16_t, size_t>> entries) {
    const size_t directory = values.size();
    appendField(values, entries.size(), 2, ByteOrder::Little);
    for (const auto& [tag, size] : entries) {
        appendField(values, tag, 2, ByteOrder::Little);
        appendField(values, size, 8, ByteOrder::Little);
    }
    appendField(values, directory, 4, ByteOrder::Little);
    return values;
}

Bytes crwOf(ByteView root) {
    Bytes file{'I', 'I', 26, 0, 0, 0};
    append(file, bytesOf("HEAPCCDR"));
    put(file, 26, root);
    return file;
}

TEST(MetaDataReader, PassesOverStrayAndEndlessCiffDirectories) {
    constexpr uint16_t kRawData = 0x2005;
    constexpr uint16_t kPreview = 0x2007;
    constexpr uint16_t kDirectory = 0x300A;
    const Bytes jpeg = smallJpeg();

    // Each level lists the one below it twice.
    Bytes nest = ciffHeap(jpeg, {});
    for (int level = 0; level < 100; ++level)
        nest = ciffHeap(nest, {{kDirectory, nest.size()}, {kDirectory, nest.size()}});

    for (const Bytes& root : {ciffHeap(jpeg, {{kRawData, 1 << 30}, {kPreview, jpeg.size()}}),
                              ciffHeap(nest, {{kDirectory, nest.size()}, {kPreview, jpeg.size()}})}) {
        const Extraction got(crwOf(root), FileType::Crw);
        ASSERT_EQ(got.thumbnails.size(), 1u);
        EXPECT_EQ(got.thumbnails[0].bytes().data(), &got.file[26]);
        EXPECT_EQ(got.thumbnails[0].size(), jpeg.size());
    }
}

}  // namespace
}  // namespace Reassembly::test

/*
 * Checks that the manager answers for a recovered file from its bytes on the medium and its record
 * in the store. Partition lays the given contents on a medium in memory, stores one record for
 * each, and gives the manager both the stream and the store. The tests then pass a record and
 * compare sizes, resolutions, metadata and previews with what ImageMagick made or sees. The stream
 * counts its reads, which lets a test tell a remembered answer from one that was read again.
 */
#include "ui_driver/RecoveredFileManager.h"

#include <gtest/gtest.h>

#include "decoders/shared/BmpUtils.h"
#include "support/DiagnosticCapture.h"
#include "support/ExifBuilder.h"
#include "support/MemoryMedium.h"
#include "support/Shell.h"
#include "support/TempStore.h"

namespace Reassembly::test {
namespace {

constexpr int32_t kCluster = 4096;
const std::string kDate = "2021:03:04 05:06:07";

// The exclamation mark makes ImageMagick ignore the aspect ratio, so the picture gets precisely
// the given size.
Bytes rose(const std::string& size, const std::string& format) {
    return run("convert rose: -resize " + size + "! " + format + ":-");
}

/// A manager over a partition that holds these files, one behind the other, as deleted records.
struct Partition : TempStore {
    // Ranges include both their first and their last block. Given contents of 5000 and 100 bytes,
    // the first is padded to 8192 and gets blocks 0 to 1, and the second gets block 2 alone.
    explicit Partition(const std::vector<std::pair<FileType, Bytes>>& contents) {
        Bytes medium;
        for (const auto& [type, bytes] : contents) {
            const BlockNumber first = medium.size() / kCluster;
            append(medium, bytes);
            padTo(medium, kCluster);
            FileRecord& file = files.emplace_back();
            file.id = store.nextId();
            file.fileType = type;
            file.layout = {{first, std::ssize(medium) / kCluster - 1}};
            save(file);
        }
        // Returning nothing lets the read go through, so the hook merely counts. It holds this, so
        // a Partition must stay where it was built.
        stream.emplace(medium, [this](int64_t, int64_t) { return ++reads, std::nullopt; });
        layouts.emplace(io::BlockGeometry{.blockSize = kCluster}, *stream);
        manager.setByteStream(&*layouts, kCluster);
        manager.setPIM(&store);
    }

    // ASSERT_TRUE needs a function that returns void, which a constructor is not, hence this
    // helper. A failed assertion leaves save alone, and the test runs on.
    void save(const FileRecord& file, RecordState state = RecordState::Deleted) {
        ASSERT_TRUE(store.insert(file.id, file, state));
    }

    std::vector<FileRecord> files;
    int reads = 0;
    std::optional<MemoryStream> stream;
    std::optional<io::FileLayoutToByteStream> layouts;
    // Declared last, so it is destroyed before the stream and the layouts it was given.
    RecoveredFileManager manager;
};

/// The format and size that ImageMagick sees.
std::string identify(ByteView image) {
    return image.empty() ? "none" : std::string(ByteView(run("identify -format '%m %wx%h' -", image)).text());
}

TEST(RecoveredFileManager, AnswersForEachFormat) {
    const std::vector<std::pair<FileType, Bytes>> contents{{FileType::Jpeg, rose("320x200", "jpg")},
                                                           {FileType::Png, rose("320x200", "png")},
                                                           {FileType::Bmp, rose("320x200", "bmp3")},
                                                           {FileType::Gif, rose("320x200", "gif")}};
    Partition partition(contents);
    RecoveredFileManager& manager = partition.manager;
    for (size_t i = 0; i < contents.size(); ++i) {
        const auto& [type, bytes] = contents[i];
        const FileRecord& file = partition.files[i];
        SCOPED_TRACE(concatenate("type ", type));
        // The layout covers whole clusters and the fixture sets no size, so the exact length has
        // to come from the content. It must be the same after getResolution.
        EXPECT_EQ(manager.getRecoveredSize(file), bytes.size());
        EXPECT_EQ(manager.getResolution(file), (Resolution{320, 200}));
        EXPECT_EQ(manager.getRecoveredSize(file), bytes.size());
        EXPECT_FALSE(manager.hasMetaData(file));
        EXPECT_TRUE(manager.getImage(file, 0).matches(0, ByteView(bytes).text()));
        EXPECT_EQ(manager.lastImageType(), type);
        EXPECT_TRUE(manager.getImage(file, 1).empty());
        // 320x200 fitted into 80x80 is scaled by 80/320, which gives 80x50. A GIF gets no scaled
        // preview.
        EXPECT_EQ(identify(manager.getScaledImage(file, {.width = 80, .height = 80, .keepAspect = true})),
                  type == FileType::Gif ? "none" : "BMP3 80x50");
    }
}

TEST(RecoveredFileManager, ARawFileIsShownByThePictureInIt) {
    Partition partition({{FileType::Tiff, rose("64x40", "-depth 8 -compress None tiff")}});
    EXPECT_EQ(partition.manager.getResolution(partition.files[0]), (Resolution{64, 40}));
    EXPECT_EQ(identify(partition.manager.getImage(partition.files[0], 0)), "BMP3 64x40");
}

TEST(RecoveredFileManager, ASizeCarvedFileKeepsItsSizeWhenItsDecoderGivesNone) {
    const Bytes tiff = rose("64x40", "-depth 8 -compress None tiff");
    Partition partition({{FileType::Tiff, tiff}});
    FileRecord& file = partition.files[0];
    file.size = std::ssize(tiff);
    // 64 x 40 pixels of 3 bytes are 7680 bytes, so the TIFF takes two clusters. A deleted record
    // answers with those 8192 bytes although a size is set, whereas SizeCarved makes the set size
    // count.
    EXPECT_EQ(partition.manager.getRecoveredSize(file), 2 * kCluster);
    file.state = RecordState::SizeCarved;
    EXPECT_EQ(partition.manager.getRecoveredSize(file), tiff.size());
}

TEST(RecoveredFileManager, PreviewsComeFromTheThumbnailAndTheFileIsReadOnce) {
    const Bytes thumbnail = rose("120x160", "jpg");
    Partition partition(
        {{FileType::Jpeg, withExif(rose("400x300", "jpg"), {kDate, "2020:01:02 03:04:05", thumbnail})}});
    RecoveredFileManager& manager = partition.manager;
    const FileRecord& file = partition.files[0];

    EXPECT_EQ(manager.getMetaDataValue(file, "Exif.Image.DateTime"), kDate);
    // Taken after the first question, which may read the medium. Everything below, previews
    // included, must leave the count as it is.
    const int reads = partition.reads;
    EXPECT_EQ(manager.getPropertyValue(file, "Type"), "Sequential");
    EXPECT_EQ(manager.getMetaDataValue(file, "Exif.Photo.DateTimeOriginal"), "2020:01:02 03:04:05");
    EXPECT_EQ(manager.getMetaDataValue(file, "Exif.Image.Make"), "");
    EXPECT_TRUE(std::ranges::equal(manager.getStoredThumbnail(file, 0), thumbnail));
    for (const int32_t index : {1, 2, -1}) EXPECT_TRUE(manager.getStoredThumbnail(file, index).empty());

    // Without useFullImage the 120x160 thumbnail is the source, and it is returned unchanged if it
    // fits, unless force asks for the very size. keepAspect halves it to 60x80. box128 widens 120
    // to 128 and takes the height to 160 * 128 / 120 = 170, rounded down. The full 400x300 picture
    // fits 200x200 as 200x150.
    const std::pair<PreviewRequest, std::string_view> cases[] = {
        {{.width = 200, .height = 200}, "JPEG 120x160"},
        {{.width = 200, .height = 200, .force = true}, "BMP3 200x200"},
        {{.width = 80, .height = 80, .keepAspect = true}, "BMP3 60x80"},
        {{.width = 80, .height = 80, .box128 = true}, "BMP3 128x170"},
        {{.width = 200, .height = 200, .useFullImage = true, .keepAspect = true}, "BMP3 200x150"},
        {{.width = -5, .height = 80}, "none"},
    };
    for (const auto& [request, seen] : cases) EXPECT_EQ(identify(manager.getScaledImage(file, request)), seen);
    EXPECT_EQ(partition.reads, reads);
}

TEST(RecoveredFileManager, PreviewsAPhotoWithStrayBytesBeforeItsEnd) {
    const auto padded = [](Bytes jpeg) {
        // The stray bytes go in front of the two-byte end marker. Thumbnail and photo both get
        // them, and each of the two previews below draws on one of the pair.
        jpeg.insert(jpeg.end() - 2, {0x00, 0x5A, 0x01});
        return jpeg;
    };
    Partition partition(
        {{FileType::Jpeg, padded(withExif(rose("400x300", "jpg"), {.thumbnail = padded(rose("120x160", "jpg"))}))}});
    RecoveredFileManager& manager = partition.manager;
    const FileRecord& file = partition.files[0];
    EXPECT_EQ(identify(manager.getScaledImage(file, {.width = 200, .height = 200, .force = true})), "BMP3 200x200");
    EXPECT_EQ(
        identify(manager.getScaledImage(file, {.width = 200, .height = 200, .useFullImage = true, .keepAspect = true})),
        "BMP3 200x150");
}

TEST(RecoveredFileManager, ForgetsARecordThatWasReplaced) {
    Partition partition({{FileType::Jpeg, rose("30x20", "jpg")}, {FileType::Jpeg, rose("50x40", "jpg")}});
    FileRecord file = partition.files[0];
    EXPECT_EQ(partition.manager.getResolution(file), (Resolution{30, 20}));

    // Same id, other clusters: an answer remembered under the id alone would still say 30x20.
    file.layout = partition.files[1].layout;
    partition.save(file);
    EXPECT_EQ(partition.manager.getResolution(file), (Resolution{50, 40}));

    ASSERT_TRUE(partition.store.remove(file.id));
    EXPECT_FALSE(partition.manager.getResolution(file));
}

TEST(RecoveredFileManager, ResolutionsAreSaneOrAbsent) {
    const auto bmpOf = [](int32_t width, int32_t height) {
        Bytes bmp = BmpUtils::Create(1, 1, 24).value();
        putField(bmp, BmpUtils::kWidthAt, width, 4, ByteOrder::Little);
        putField(bmp, BmpUtils::kHeightAt, height, 4, ByteOrder::Little);
        return std::pair(FileType::Bmp, bmp);
    };
    // A width of 30,000 passes and 30,001 does not. A negative height marks rows stored from the
    // top down and counts as 9, a negative width is refused, and INT32_MIN has no positive
    // counterpart in 32 bits.
    Partition partition(
        {bmpOf(30'000, -9), bmpOf(30'001, 9), bmpOf(-9, 9), bmpOf(9, INT32_MIN), {FileType::Bmp, noise(99)}});
    EXPECT_EQ(partition.manager.getResolution(partition.files[0]), (Resolution{30'000, 9}));
    for (const FileRecord& file : std::span(partition.files).subspan(1))
        EXPECT_FALSE(partition.manager.getResolution(file));
}

TEST(RecoveredFileManager, LoadsWhatTheRecordAllows) {
    Partition partition({{FileType::Pdf, noise(4 * kCluster)}});
    struct Case {
        RecordState state;
        io::FileLayout layout;
        uint64_t size;
        bool loads;
        std::string_view message;
    };
    // The medium has blocks 0 to 3, and 10,000 bytes need three clusters. An active file with four
    // draws the message and is cut to 10,000, while one with three loads whole, 12,288 bytes. A
    // deleted record goes by its layout. Blocks 0 to 1 << 20 are 1,048,577 clusters, or
    // 4,294,971,392 bytes, a size that is reported but not loaded.
    const Case cases[] = {
        {RecordState::Active, {{0, 3}}, 10'000, true, "1672 File sizes are inconsistent.  Stored Filesize = 10000 "},
        {RecordState::Active, {{0, 2}}, 3 * kCluster, true, ""},
        {RecordState::Deleted, {{0, 3}}, 4 * kCluster, true, ""},
        {RecordState::Deleted,
         {{0, 1 << 20}},
         (1ull << 32) + kCluster,
         false,
         "too large to load in memory : 4294971392"},
        {RecordState::Deleted, {{3, 4}}, kCluster, true, ""},  // as far as the medium goes
        {RecordState::Deleted, {{4, 5}}, 0, false, "Unable to do random read in RFM (createDataArray): 4"},
        {RecordState::Deleted, {}, 0, false, "_INFO_ Empty FileLayout @ id = 1"},
    };
    FileRecord file = partition.files[0];
    file.size = 10'000;
    for (const Case& c : cases) {
        const DiagnosticCapture log;
        file.layout = c.layout;
        partition.save(file, c.state);
        EXPECT_EQ(partition.manager.getRecoveredSize(file), c.size);
        EXPECT_EQ(partition.manager.getImage(file, 0).size(), c.loads ? c.size : 0);
        EXPECT_TRUE(c.message.empty() ? log.text().empty() : log.contains(c.message)) << log.text();
    }

    partition.manager.setByteStream(nullptr, kCluster);
    EXPECT_TRUE(partition.manager.getImage(partition.files[0], 0).empty());
    EXPECT_TRUE(RecoveredFileManager().getImage(partition.files[0], 0).empty());
}

}  // namespace
}  // namespace Reassembly::test

#include <gtest/gtest.h>

#include <sstream>

#include "carving/carvers/sht/SHTCollation.h"
#include "carving/carvers/sht/SHTScorerJpeg.h"
#include "carving/carvers/sht/SeamContrast.h"
#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/Photos.h"
#include "support/TempDir.h"
#include "support/cards/Album.h"
#include "utils/Zeros.h"

namespace Reassembly::test {
namespace {

using enum CarveResult;
constexpr int32_t kBlock = 512;

TEST(ProbabilityTable, ReadsBucketsAndRefusesWhatIsMalformed) {
    const auto read = [](const char* text) {
        std::istringstream stream(text);
        return ProbabilityTable::read(stream);
    };
    const auto table = read("0.1,0.5\r\n 0.2 : 0.25\n0.4;1e-3").value();
    EXPECT_EQ(table.lookup(0), 0.5);
    EXPECT_EQ(table.lookup(0.1), 0.5);
    EXPECT_EQ(table.lookup(0.11), 0.25);
    EXPECT_EQ(table.lookup(0.4), 0.001);
    EXPECT_EQ(table.lookup(0.41), 0);

    EXPECT_EQ(read("\n").value().lookup(0), 0);
    for (const char* text : {"0.1,0.5\n0.2", "0.1,0.5\n0.2,", "score,probability"}) EXPECT_FALSE(read(text)) << text;
}

/// Gives the scores of a script: each block holds ten MCUs unless `mcus` says otherwise, and a row has 35.
class ScriptedScorer : public SHTScorer {
public:
    static constexpr double kError = -1;
    static constexpr double kEnd = -2;

    std::vector<double> script;
    /// Of each block, where not empty.
    std::vector<uint32_t> mcus;

    bool begin(BlockNumber) override { return reset(); }
    BlockScore score(BlockNumber block, ByteView) override {
        mcus_ += mcus.empty() ? 10 : mcus.at(block);
        const double score = script.at(block);
        if (score == kEnd) return {ScoreStatus::EndOfImage, 0};
        return {score == kError ? ScoreStatus::DecoderError : ScoreStatus::Scored, score};
    }
    uint32_t getDecodedMcuCount() const override { return mcus_; }
    uint32_t getMcusPerRow() const override { return 35; }
    bool reset() override {
        release();
        return true;
    }
    void release() override { mcus_ = 0; }
    JpegDecodeStatus getStatus() const override { return {.sosSeen = true}; }

private:
    uint32_t mcus_ = 0;
};

TEST(HypothesisTest, WeighsTheEvidenceOfEachBlock) {
    // The ratios: 1 up to a score of 0.1, then 0.5, 2, and 1e14 where no right join was seen.
    const TempDir folder;
    const CurrentDirectory here(folder.path());
    writeFile("right", bytesOf("0.1,0.2 0.2,0.2 0.3,0.2"));
    writeFile("wrong", bytesOf("0.1,0.2 0.2,0.1 0.3,0.4 1,1e10"));
    ScriptedScorer scorer;
    SHTConfiguration configuration("right", "wrong", FileType::Jpeg, scorer);

    constexpr double E = ScriptedScorer::kError;
    constexpr double Z = ScriptedScorer::kEnd;
    const auto afterTen = [](std::vector<double> scores) {
        scores.insert(scores.begin(), 10, 0.15);
        return scores;
    };
    // Blocks of a whole row and more: the break is found on the first, on a score that proves nothing.
    const std::vector<uint32_t> rows = {40, 40, 40, 40};
    const struct {
        const char* name;
        std::vector<double> scores;
        Carve expected;
        bool stopAtBreak = false;
        std::vector<uint32_t> mcus = {};
    } cases[] = {
        {"low scores", {0, 0.029, 0.029, E}, {Stop, 2}},
        {"a low ratio accepts a high score", {0, 0.15, E}, {Stop, 1}},
        {"ratios multiply", {0, 0.25, 0.15, E}, {Stop, 0}},
        {"an accepted block takes the undecided with it", {0, 0.08, 0.08, 0.08, 0, E}, {Stop, 4}},
        {"more than a row undecided is a break", {0, 0.08, 0.08, 0.08, 0.08, 0, E}, {Stop, 0}},
        {"so is a very high ratio", {0, 0.9, 0, E}, {Stop, 0}},
        {"the end of the image takes a break back", {0, 0.9, 0, Z}, {EndFound, 3}},
        {"unless the test is to stop there", {0, 0.9, 0, Z}, {Stop, 0}, true},
        {"one fair block at the end counts", {0, 0.04, E}, {Stop, 1}},
        {"also at the end of the window", {0, 0.04}, {Stop, 1}},
        {"two do not", {0, 0.04, 0.04, E}, {Stop, 0}},
        {"nor does a poor one", {0, 0.05, E}, {Stop, 0}},
        {"the threshold follows the mean from the eleventh", afterTen({0.08, 0.08, E}), {Stop, 11}},
        {"but not before", {0.15, 0.15, 0.08, 0.08, E}, {Stop, 1}},
        {"a row after the break as rough as no right join proves it", {0, 0.04, 0.25, Z}, {Stop, 0}, false, rows},
        {"a rough row that right joins reach does not", {0, 0.04, 0.09, Z}, {EndFound, 3}, false, rows},
        {"nor do rough MCUs short of a row", {0, 0.04, 0.25, Z}, {EndFound, 3}, false, {40, 40, 10, 40}},
    };
    for (const auto& [name, scores, expected, stopAtBreak, mcus] : cases) {
        scorer.script = scores;
        scorer.mcus = mcus;
        configuration.setStopAtFragmentationPoint(stopAtBreak);
        SHTCollation test;
        ASSERT_TRUE(test.configure(configuration));
        EXPECT_EQ(test.findFragmentationPoint(MemoryWindow(Bytes(scores.size() * kBlock), kBlock).window, 0), expected)
            << name;
    }

    SHTCollation unloaded;
    EXPECT_FALSE(unloaded.configure({"right", "missing", FileType::Jpeg, scorer}));
    EXPECT_EQ(unloaded.findFragmentationPoint(MemoryWindow(Bytes(kBlock), kBlock).window, 0), (Carve{Failure, 0}));
}

class JpegHypothesisTest : public testing::Test {
protected:
    static Bytes photo(const std::string& options = "-quality 90") {
        return encodeJpeg(cropPhoto(scoringPhotos()[0], {480, 320}, 4), options);
    }

    static BlockNumber lastBlockOf(size_t size) { return static_cast<BlockNumber>(size - 1) / kBlock; }

    Carve carve(Bytes medium, uint32_t loadedBlocks = 0, int32_t blockSize = kBlock) {
        padTo(medium, blockSize);
        SHTCollation test;
        EXPECT_TRUE(test.configure({kJpegRightProbabilityFile, kJpegWrongProbabilityFile, FileType::Jpeg, scorer_}));
        return test.findFragmentationPoint(MemoryWindow(medium, blockSize, loadedBlocks).window, 0);
    }

private:
    CurrentDirectory data_{CORVANE_DATA_DIR};
    SHTScorerJpeg scorer_;
};

TEST_F(JpegHypothesisTest, EndsWithTheImageOrAtItsBreak) {
    const Bytes whole = photo();
    Bytes medium = whole;
    append(medium, noise(8 * kBlock));
    EXPECT_EQ(carve(medium), (Carve{EndFound, lastBlockOf(whole.size())}));
    EXPECT_EQ(carve(medium, 16).result, NeedMoreBlocks);

    for (const Bytes& foreign : {noise(whole.size()), prose(whole.size()), Bytes(whole.size())}) {
        put(medium, 24 * kBlock, foreign);
        const Carve broken = carve(medium);
        EXPECT_EQ(broken.result, Stop);
        EXPECT_LE(broken.endBlock, 23);
        EXPECT_GE(broken.endBlock, 21);
    }
}

TEST_F(JpegHypothesisTest, TakesZerosForImageDataOnlyWhenImageDataFollows) {
    // At this quality zeros decode to a pattern so faint that it continues any smooth picture.
    Bytes medium = photo("-quality 100");
    medium.resize(24 * kBlock);
    medium.resize(200 * kBlock);
    EXPECT_EQ(carve(medium), (Carve{Stop, 23}));

    // With optimised tables, a flat area is coded as zeros.
    Bytes pixels = bytesOf("P5\n4096 512\n255\n");
    pixels.resize(pixels.size() + 4096 * 512, 128);
    const Bytes flat = encodeJpeg(pixels, "-optimize");
    ASSERT_TRUE(isAllZeros(ByteView(flat).slice(4 * kBlock, 4 * kBlock)));
    EXPECT_EQ(carve(flat), (Carve{EndFound, lastBlockOf(flat.size())}));

    // Under the standard tables zeros are no flat area, nor anything that an encoder writes: a block of them ends the
    // image data, though the image's own data follows.
    for (const int quality : {75, 90, 100}) {
        Bytes wiped = photo(concatenate("-quality ", quality));
        std::fill_n(wiped.begin() + 24 * kBlock, kBlock, 0);
        const Carve broken = carve(wiped);
        EXPECT_EQ(broken.result, Stop) << quality;
        EXPECT_LE(broken.endBlock, 23) << quality;
    }
}

// A tail of the same scene from a picture one MCU wider has rows that no longer lie under each other. It joins its
// own rows as roughly as it joins the picture, so against the joins below it the seam looks like the picture's own;
// but all those joins are far blockier than the picture's joins above the seam.
TEST_F(JpegHypothesisTest, BreaksWhereATailOfAnotherWidthBegins) {
    const auto scene = [](int width) {
        return encodeJpeg(cropPhoto(scoringPhotos()[0], {width, 320}, 4), "-quality 90 -sample 2x2");
    };
    const Bytes picture = scene(480);
    const Bytes wider = scene(528);
    const auto spliceAt = [&](size_t at) {
        Bytes spliced(picture.begin(), picture.begin() + static_cast<ptrdiff_t>(at));
        append(spliced, ByteView(wider).from(wider.size() - (picture.size() - at)));
        return spliced;
    };
    const auto decodesWhole = [](ByteView jpeg) {
        JpegDecoderState state;
        JpegDecodeStatus status{.options = {.noScore = true}};
        return decodeJpegBuffer(state, jpeg, status) && status.status == JpegStatusCode::Complete;
    };
    const auto mcusIn = [](ByteView head) {
        JpegDecoderState state;
        JpegDecodeStatus status{.options = {.noScore = true}};
        (void)decodeJpegBuffer(state, head, status);
        return status.mcusDecoded;
    };

    BlockNumber block = 20;
    while (block < 40 && !decodesWhole(spliceAt(block * kBlock))) ++block;
    ASSERT_LT(block, 40);
    const Bytes spliced = spliceAt(block * kBlock);
    const uint32_t mcu[] = {mcusIn(ByteView(picture).from(0, block * kBlock))};
    const auto foreign = seamContrasts(spliced, mcu);
    const auto own = seamContrasts(picture, mcu);
    ASSERT_TRUE(foreign[0] && own[0]);
    EXPECT_TRUE(isForeignSeam(*foreign[0], SeamDoubt::Rose));
    EXPECT_FALSE(isForeignSeam(*own[0], SeamDoubt::Scored));

    Bytes medium = spliced;
    append(medium, noise(8 * kBlock));
    const Carve broken = carve(medium);
    EXPECT_EQ(broken.result, Stop);
    EXPECT_LT(broken.endBlock, block);
}

// A photograph of some megabytes has hundreds of seams whose score rises sharply, and a few of its own are more than
// twice as rough as the joins beside them. This one has such a seam in its 4 KiB blocks; only a rougher or blockier
// seam begins another picture's tail.
TEST_F(JpegHypothesisTest, DoesNotBreakALargePhotoAtARoughSeamOfItsOwn) {
    constexpr int32_t kCluster = 4096;
    const Bytes photo = makeAlbum(scoringPhotos(), {.count = 7}).back();
    Bytes medium = photo;
    append(medium, noise(8 * kCluster));
    EXPECT_EQ(carve(medium, 0, kCluster), (Carve{EndFound, static_cast<BlockNumber>(photo.size() - 1) / kCluster}));
}

TEST_F(JpegHypothesisTest, KeepsOnlyTheHeadersOfABrokenProgressiveImage) {
    Bytes medium = photo("-progressive -quality 90");
    EXPECT_EQ(carve(medium), (Carve{EndFound, lastBlockOf(medium.size())}));

    Bytes comment = {0xFF, 0xFE, 0x04, 0x00};
    comment.resize(2 + 0x400, 'c');
    medium.insert(medium.begin() + 2, comment.begin(), comment.end());
    medium.resize(24 * kBlock);
    EXPECT_EQ(carve(medium), (Carve{Stop, 2}));
}

TEST_F(JpegHypothesisTest, FollowsALargeProgressiveImageToItsEnd) {
    // A camera's twelve megapixels, some megabytes of scans that give no seams to score.
    const Bytes whole = encodeJpeg(cropPhoto(scoringPhotos()[8], {4000, 3000}), "-progressive -quality 95");
    ASSERT_GT(whole.size(), 3 << 20);
    Bytes medium = whole;
    append(medium, noise(8 * kBlock));
    EXPECT_EQ(carve(medium), (Carve{EndFound, lastBlockOf(whole.size())}));

    JpegDecodeStatus header;
    ASSERT_TRUE(parseJpegHeader(whole, header));
    put(medium, whole.size() / 2, noise(whole.size() / 2));
    EXPECT_EQ(carve(medium), (Carve{Stop, lastBlockOf(header.headerLength)}));
}

TEST_F(JpegHypothesisTest, RefusesAnImageOfTwoHundredMillionPixels) {
    Bytes medium = photo();
    const size_t frame = ByteView(medium).text().find("\xFF\xC0");
    putField(medium, frame + 5, 10'000, 2, ByteOrder::Big);
    putField(medium, frame + 7, 20'000, 2, ByteOrder::Big);
    const DiagnosticCapture log;
    EXPECT_EQ(carve(medium), (Carve{Stop, 0}));
    EXPECT_EQ(log.text(), "_ERROR_ SHTScorerJpeg jpeg is too large: HID: 0  20000 x 10000\n");
}

// A decode for the seams of a path goes on from where one of an image with the same first pieces stood before the
// rows that it weighs, and weighs what a decode from the start does, also where the image differs after those pieces.
TEST(SeamContrasts, GoOnFromAnEarlierDecodeOfTheSameStart) {
    const auto scene = [](size_t photo) {
        return encodeJpeg(cropPhoto(scoringPhotos().at(photo), {960, 640}), "-quality 95 -sample 2x2");
    };
    const Bytes picture = scene(0);
    constexpr uint32_t kPerRow = 60;
    ASSERT_GT(picture.size(), 6 * kSeamPiece);
    const auto decode = [](const Bytes& image, std::span<const uint32_t> mcus, const SeamDecodePoint* from,
                           std::vector<SeamDecodePoint>* points) {
        const auto piece = [&image](size_t index) {
            const ByteView bytes = ByteView(image).from(index * kSeamPiece, kSeamPiece);
            return std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
        };
        return seamContrasts((image.size() + kSeamPiece - 1) / kSeamPiece, piece, mcus, from, points);
    };
    const auto expectSame = [](const auto& resumed, const auto& fresh) {
        ASSERT_EQ(resumed.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            ASSERT_TRUE(resumed[i] && fresh[i]) << i;
            EXPECT_EQ(resumed[i]->roughness, fresh[i]->roughness) << i;
            EXPECT_EQ(resumed[i]->blockiness, fresh[i]->blockiness) << i;
            EXPECT_EQ(resumed[i]->rowsBelow, fresh[i]->rowsBelow) << i;
            EXPECT_EQ(resumed[i]->width, fresh[i]->width) << i;
        }
    };
    const auto lastServing = [](const std::vector<SeamDecodePoint>& points, std::span<const uint32_t> mcus) {
        const auto point = std::ranges::find_if(points.rbegin(), points.rend(),
                                                [&](const SeamDecodePoint& p) { return p.mayServe(mcus); });
        return point == points.rend() ? nullptr : &*point;
    };

    std::vector<SeamDecodePoint> points;
    const uint32_t early[] = {8 * kPerRow + 5};
    expectSame(decode(picture, early, nullptr, &points), seamContrasts(picture, early));
    ASSERT_FALSE(points.empty());
    // The decode passed the rows of its seam, and what it kept of them is of no use to a seam above them.
    EXPECT_FALSE(points.back().mayServe(early));

    const uint32_t later[] = {24 * kPerRow + 17, 25 * kPerRow + 2, 30 * kPerRow};
    const SeamDecodePoint* from = lastServing(points, later);
    ASSERT_NE(from, nullptr);
    expectSame(decode(picture, later, from, nullptr), seamContrasts(picture, later));

    // Another picture's data after the pieces that they share.
    const size_t at = 5 * kSeamPiece + 100;
    Bytes spliced(picture.begin(), picture.begin() + static_cast<ptrdiff_t>(at));
    const Bytes other = scene(1);
    append(spliced, ByteView(other).from(other.size() / 3));
    std::vector<SeamDecodePoint> shared;
    for (SeamDecodePoint& point : points) {
        if (point.pieces <= at / kSeamPiece) shared.push_back(std::move(point));
    }
    const uint32_t afterSplice[] = {20 * kPerRow + 9};
    from = lastServing(shared, afterSplice);
    ASSERT_NE(from, nullptr);
    expectSame(decode(spliced, afterSplice, from, nullptr), seamContrasts(spliced, afterSplice));
}

TEST_F(JpegHypothesisTest, DoesNotFollowSegmentsOverAMediumOfHeaders) {
    // Each block's comment ends just after the next block's start of image.
    Bytes block = {0xFF, 0xD8, 0xFF, 0xFE, 0x01, 0xFE};
    block.resize(kBlock);
    Bytes medium;
    for (int i = 0; i < 100; ++i) append(medium, block);
    EXPECT_EQ(carve(medium), (Carve{Stop, 15}));
}

TEST_F(JpegHypothesisTest, EndsAFileWithoutImageDataWhereItsThumbnailDoes) {
    using namespace std::string_view_literals;
    constexpr size_t kTiff = 30;
    constexpr size_t kThumbnail = kTiff + 1500;
    constexpr size_t kThumbnailEnd = kThumbnail + 2000;
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        Bytes file = bytesOf("\xFF\xD8\xFF\xE0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0\xFF\xE1\xF0\0Exif\0\0"sv);
        append(file, bytesOf(order == ByteOrder::Little ? "II" : "MM"));
        // The header, a directory with the orientation, and one with the thumbnail's offset and length.
        const std::pair<uint32_t, size_t> fields[] = {{42, 2},   {8, 4},   {1, 2}, {274, 2}, {3, 2},    {1, 4},
                                                      {0, 4},    {26, 4},  {2, 2}, {513, 2}, {4, 2},    {1, 4},
                                                      {1500, 4}, {514, 2}, {4, 2}, {1, 4},   {2000, 4}, {0, 4}};
        for (const auto& [value, width] : fields) appendField(file, value, width, order);
        file.resize(20 * kBlock);
        EXPECT_EQ(carve(file), (Carve{Stop, 0})) << "no thumbnail";

        put(file, kThumbnail, bytesOf("\xFF\xD8"));
        EXPECT_EQ(carve(file), (Carve{Stop, lastBlockOf(kThumbnail)})) << "a broken thumbnail";

        put(file, kThumbnailEnd - 2, bytesOf("\xFF\xD9"));
        EXPECT_EQ(carve(file), (Carve{Stop, lastBlockOf(kThumbnailEnd)}));

        putField(file, kTiff + 22, 8, 4, order);
        EXPECT_EQ(carve(file), (Carve{Stop, 0})) << "a directory that links to itself";
    }
}

}  // namespace
}  // namespace Reassembly::test

/*
 * Feeds JPEG streams to the decoder whole, in blocks and in fragments, and checks pixels, status
 * codes and scores. A JpegDecoderState carries input, scan and output from call to call, while a
 * JpegDecodeStatus takes the options in and brings the outcome back. A copied state is a trial
 * that can be decoded further and dropped, which the snapshot and score tests rely on. Lower
 * scores mean a better fit to what was decoded before.
 */
#include "decoders/jpeg_model/JpegDecoder.h"

#include <gtest/gtest.h>

#include <deque>

#include "JpegFixtures.h"
#include "decoders/jpeg_model/JpegImage.h"
#include "decoders/shared/ImageBuffer.h"

namespace Reassembly::test {
namespace {

using enum JpegStatusCode;

/// All the samples that a state holds, component by component.
Bytes samplesOf(JpegDecoderState& state) {
    const jpeg::JpegFrame& frame = state.frame;
    // A sequential decode already has its planes. A progressive one holds coefficients, so empty
    // planes are made here and filled one MCU row at a time.
    jpeg::SamplePlanes planes = state.output ? *state.output->planes() : jpeg::makeSamplePlanes(frame, {});
    for (uint32_t row = 0; state.progressiveOutput && row < frame.totalMcuRows(); ++row) {
        EXPECT_TRUE(state.progressiveOutput->transformMcuRow(frame, row, planes));
    }
    Bytes samples;
    for (const jpeg::SamplePlane& plane : planes) {
        for (uint32_t y = 0; y < frame.height; ++y) append(samples, plane.line(y));
    }
    return samples;
}

/// A file as fragments of three blocks, each block in memory of its own.
struct Fragmented {
    Fragmented(ByteView file, size_t blockSize) {
        for (size_t at = 0; at < file.size(); at += blockSize) {
            // A fragment takes the number of its first block as id, so the ids run 0, 3, 6. It has
            // to exist before the block is added to fragments.back().
            if (blocks.size() % 3 == 0) list.push_back(&fragments.emplace_back(blocks.size()));
            append(memory.emplace_back(), file.from(at, blockSize));
            fragments.back().addBlock(&blocks.emplace_back(blocks.size(), memory.back()));
        }
    }

    // Deques, because appending to them leaves earlier elements where they are. The fragments are
    // given pointers to blocks, and list points to fragments; growing vectors would leave those
    // dangling.
    std::deque<Bytes> memory;
    std::deque<MemoryBlock> blocks;
    std::deque<Fragment> fragments;
    std::vector<const Fragment*> list;
};

// Decodes one file in a single call for reference, then lets each test feed the same bytes in
// another way and compare the samples.
class JpegFeeding : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(decodeJpegAll(state_, jpeg_, 1, 1));
        expected_ = samplesOf(state_);
        restart();
    }

    void restart() {
        state_.release();
        // The pixels must be kept here, since expectWholeImage reads them back through samplesOf.
        status_ = {.options = {.keepAllPixels = true}};
    }

    void expectWholeImage() {
        EXPECT_EQ(status_.status, Complete);
        EXPECT_EQ(status_.flags.bits(), 0U);
        EXPECT_EQ(state_.input.consumed(), jpeg_.size());
        EXPECT_TRUE(samplesOf(state_) == expected_);
    }

    // Neither 75 nor 53 is a multiple of 8, so the last MCU of a row and the last row of MCUs
    // reach beyond the picture.
    const Bytes jpeg_ = photoJpeg(GetParam(), 75, 53);
    Bytes expected_;
    JpegDecoderState state_;
    JpegDecodeStatus status_;
};

INSTANTIATE_TEST_SUITE_P(Codings, JpegFeeding,
                         testing::Values("-quality 98", "-sample 2x1 -restart 1B", "-grayscale",
                                         "-progressive -quality 95", "-progressive -restart 2B"));

// Blocks of two and three bytes end in every possible place: inside markers, stuffed bytes and length fields.
TEST_P(JpegFeeding, BlocksOfAnySizeGiveTheSameImage) {
    for (const size_t blockSize : {2, 3, 7, 64, 512}) {
        SCOPED_TRACE(blockSize);
        restart();
        feedBlocks(state_, jpeg_, blockSize, status_);
        expectWholeImage();
    }
}

TEST_P(JpegFeeding, ADecodeThatOnlyTestsFindsTheSameEndAndKeepsNoPicture) {
    // Clears keepAllPixels, which the fixture had set, so the decode runs to the end without
    // storing planes or coefficients.
    status_ = {};
    feedBlocks(state_, jpeg_, 64, status_);
    EXPECT_EQ(status_.status, Complete);
    EXPECT_EQ(state_.input.consumed(), jpeg_.size());
    EXPECT_TRUE(state_.output ? !state_.output->planes() : !state_.progressiveOutput->getCoefficientPlane(0));
}

TEST_P(JpegFeeding, FragmentsGiveTheSameImage) {
    // Blocks of one byte make fragments of three bytes, so even a marker can be split between
    // blocks.
    for (const size_t blockSize : {1, 100}) {
        const Fragmented file(jpeg_, blockSize);
        restart();
        EXPECT_TRUE(decodeJpegFragments(state_, file.list, status_));
        expectWholeImage();

        restart();
        for (const Fragment* fragment : file.list) EXPECT_TRUE(decodeJpegFragment(state_, *fragment, status_));
        expectWholeImage();
    }
}

TEST_P(JpegFeeding, ASnapshotUndoesAWrongBlock) {
    constexpr size_t kBlockSize = 150;
    const Bytes wrong = noise(kBlockSize);
    JpegDecoderState snapshot;
    for (size_t at = 0; at < jpeg_.size(); at += kBlockSize) {
        // The noise may change anything in the state, including pixels already written, so the
        // copy must share nothing that a decode alters. The status is copied as well, to keep the
        // outcome of the wrong block out of the real one.
        snapshot = state_;
        JpegDecodeStatus ignored = status_;
        decodeJpegBuffer(state_, wrong, ignored);
        state_ = snapshot;
        ASSERT_TRUE(decodeJpegBuffer(state_, ByteView(jpeg_).from(at, kBlockSize), status_));
    }
    expectWholeImage();
}

/// The seams of a 4:2:0 picture, summed from its pixels.
class SeamsFromPixels {
public:
    explicit SeamsFromPixels(ByteView jpeg) { EXPECT_TRUE(decodeJpegImage(image_, jpeg, 1, 1)); }

    /// The score of a call that decodes the MCUs from `first` up to `end`.
    [[nodiscard]] double score(uint32_t first, uint32_t end) const {
        // Only a row's worth of MCUs from the first counts, and those in the top row have nothing
        // above them. With 20 MCUs in a row, a call from 5 up to 30 compares the top edges of MCUs
        // 20 to 24, which is 5 * 32 = 160 pairs.
        const uint32_t perRow = image_.width / kSide;
        Seam seam;
        for (uint32_t mcu = std::max(first, perRow); mcu < std::min(end, first + perRow); ++mcu) {
            add(seam, mcu / perRow * kSide * image_.width + mcu % perRow * kSide, image_.width, 1);
        }
        // No pairs means that the call stayed within the top row, so the left edge of its first
        // MCU is used instead. That needs a first above 0, which the caller ensures by treating 0
        // on its own.
        if (seam.pairs == 0) add(seam, first * kSide, 1, image_.width);
        return seam.sum / 256.0 / seam.pairs;
    }

private:
    static constexpr uint32_t kSide = 16;

    struct Seam {
        int sum = 0;
        int pairs = 0;
    };

    /// One edge of an MCU: each pixel on it against the one `across` before it.
    void add(Seam& seam, size_t corner, size_t across, size_t along) const {
        for (size_t channel = 0; channel < 3; ++channel) {
            // Chroma has half the resolution, so every second pixel is enough: 16 pairs for the
            // first channel and 8 for each of the others.
            for (size_t i = 0; i < kSide; i += channel == 0 ? 1 : 2, ++seam.pairs) {
                const size_t at = 3 * (corner + i * along) + channel;
                seam.sum += std::abs(image_.bytes().u8(at) - image_.bytes().u8(at - 3 * across));
            }
        }
    }

    // Pixels stay in YCbCr, so the differences are taken between components as decoded, without a
    // colour conversion in between.
    ImageBuffer image_{FileType::Bmp, 0, PixelKind::YCbCr};
};

TEST(JpegScore, IsTheMeanDifferenceAcrossTheSeam) {
    const Bytes jpeg = photoJpeg("-quality 92 -sample 2x2", 320, 160);
    const SeamsFromPixels seams(jpeg);
    // From less than an MCU to more than a row of them in a call.
    for (const size_t blockSize : {40, 512, 4096}) {
        JpegDecoderState state;
        JpegDecodeStatus status;
        for (size_t at = 0; at < jpeg.size(); at += blockSize) {
            const uint32_t before = status.mcusDecoded;
            // A trial that keeps nothing for later calls scores the same.
            JpegDecoderState trial = state;
            JpegDecodeStatus trialStatus = {.options = {.noLaterScores = true}};
            ASSERT_TRUE(decodeJpegBuffer(trial, ByteView(jpeg).from(at, blockSize), trialStatus));
            ASSERT_TRUE(decodeJpegBuffer(state, ByteView(jpeg).from(at, blockSize), status));
            // Nothing precedes the first MCUs, so they score 0. A call that finishes no MCU has no
            // seam to measure and scores 1.
            const double expected = before == 0                    ? 0
                                    : before == status.mcusDecoded ? 1
                                                                   : seams.score(before, status.mcusDecoded);
            ASSERT_DOUBLE_EQ(status.score, expected) << blockSize << " at " << at;
            ASSERT_EQ(trialStatus.score, status.score) << blockSize << " at " << at;
        }
    }
}

TEST(JpegScore, PrefersTheTrueNextBlockOfARealPhoto) {
    constexpr size_t kBlockSize = 4096;
    const Bytes photo = readFile(scoringPhotos().front());
    const size_t blockCount = photo.size() / kBlockSize;
    const auto block = [&](size_t number) { return ByteView(photo).from(number * kBlockSize, kBlockSize); };

    // As in reassembly, the way to the break is decoded without scores.
    JpegDecoderState path;
    JpegDecodeStatus unscored = {.options = {.noScore = true}};
    const auto scoreOf = [&](size_t number) {
        // Works on a copy, so asking for a score never moves the path on.
        JpegDecoderState trial = path;
        JpegDecodeStatus status;
        decodeJpegBuffer(trial, block(number), status);
        return status.score;
    };
    for (size_t next = 0; next < blockCount; ++next) {
        if (next > 0 && next % 20 == 0) {
            // The true block must win clearly over one from half a file away, wrapping at the end:
            // of 100 blocks, number 60 competes with number 10. This has to be asked before the
            // path takes the block in.
            EXPECT_LT(scoreOf(next) * 1.5, scoreOf((next + blockCount / 2) % blockCount)) << next;
        }
        ASSERT_TRUE(decodeJpegBuffer(path, block(next), unscored));
        ASSERT_EQ(unscored.score, 0);
        ASSERT_EQ(unscored.seams.verticalSeamPairs, 0);
    }
}

TEST(JpegScore, ALimitGivesUpOnlyWhatScoresAboveIt) {
    const Bytes jpeg = photoJpeg("-quality 92 -sample 2x2", 320, 160);
    // Each continuation brings more than two rows of MCUs.
    for (const size_t cut : {2000, 3000, 4000}) {
        SCOPED_TRACE(cut);
        JpegDecoderState path;
        JpegDecodeStatus unscored = {.options = {.noScore = true}};
        ASSERT_TRUE(decodeJpegBuffer(path, ByteView(jpeg).from(0, cut), unscored));
        // One row of MCUs after the cut, each column has met its seam once and the score can no
        // longer change.
        const uint32_t rowEnd = unscored.mcusDecoded + path.scan.mcusPerRow;
        const ByteView next = ByteView(jpeg).from(cut, 6000);
        JpegDecoderState whole = path;
        JpegDecodeStatus unlimited;
        ASSERT_TRUE(decodeJpegBuffer(whole, next, unlimited));
        // Without more than a further row of data, stopping at rowEnd could not be told from
        // running out of input.
        ASSERT_GT(unlimited.mcusDecoded, rowEnd + path.scan.mcusPerRow);

        for (const double limit : {unlimited.score / 2, unlimited.score, 1.0}) {
            JpegDecoderState trial = path;
            JpegDecodeStatus status = {.options = {.scoreLimit = limit}};
            const bool gaveUp = !decodeJpegBuffer(trial, next, status);
            // A score equal to the limit is still accepted; only one above it ends the call.
            EXPECT_EQ(gaveUp, limit < unlimited.score) << limit;
            if (gaveUp) {
                EXPECT_EQ(status.status, ScoreAboveLimit);
                // It knew the score once a row's worth was in.
                EXPECT_LE(status.mcusDecoded, rowEnd);
            } else {
                EXPECT_EQ(status.score, unlimited.score);
                EXPECT_EQ(status.mcusDecoded, unlimited.mcusDecoded);
            }
        }

        // A call that may stop once its score is final stops there, and the next call decodes the rest.
        JpegDecoderState scored = path;
        JpegDecodeStatus status = {.options = {.stopWhenScored = true}};
        ASSERT_TRUE(decodeJpegBuffer(scored, next, status));
        EXPECT_EQ(status.status, Scored);
        EXPECT_EQ(status.score, unlimited.score);
        EXPECT_LE(status.mcusDecoded, rowEnd);
        // The bytes behind the stopping point are still in the state's input, so the decode goes
        // on without new data. Scoring is off because the score was already final.
        status.options = {.noScore = true};
        EXPECT_TRUE(continueJpegDecode(scored, status));
        EXPECT_EQ(status.status, unlimited.status);
        EXPECT_EQ(status.mcusDecoded, unlimited.mcusDecoded);
    }
}

TEST(JpegDecoder, TellsMissingDataFromWrongData) {
    const Bytes firstMcu = TinyJpeg{.data = {0}, .end = {}}.bytes();
    // The result stays true as long as further bytes could make the data valid. After 0x02, a lone
    // 0xFF may still turn out to be a stuffed byte, but 0xFF 0xD9 is a marker in the middle of an
    // MCU and fails.
    const struct {
        Bytes next;
        bool result;
        JpegStatusCode code;
        double score;
    } cases[] = {
        {{0x00, 0xFF, 0xD9}, true, Complete, 0},
        {{0x00, 0xFF}, true, NeedsMoreData, 0},
        {{0x02, 0xFF}, true, NeedsMoreData, 1},
        {{0x02, 0xFF, 0xFF, 0xFF}, true, NeedsMoreData, 1},
        {{0x02, 0xFF, 0xD9}, false, MarkerInsideMcu, 1},
        {{0xF0}, true, NeedsMoreData, 1},
        {{0xF0, 0x00}, false, BadHuffmanCode, 1},
        {{0x03, 0x00, 0x00}, false, SampleOutOfRange, 1},
        // Erased memory, and nothing at all, are refused before the score is touched.
        {Bytes(512, 0xFF), false, Garbage, 0},
        {join({Bytes(4096, 0xFF), {0}}), false, Garbage, 0},
        {{}, false, Garbage, 0},
    };
    // A trial that keeps nothing for later calls transforms no edges here, but tests each block all the same.
    for (const bool noLaterScores : {false, true}) {
        for (const auto& [next, result, code, score] : cases) {
            SCOPED_TRACE(testing::PrintToString(next));
            JpegDecoderState state;
            JpegDecodeStatus status;
            ASSERT_TRUE(decodeJpegBuffer(state, firstMcu, status));
            // Set only after the first MCU, so both rounds start from the same state.
            status.options.noLaterScores = noLaterScores;
            EXPECT_EQ(decodeJpegBuffer(state, next, status), result);
            EXPECT_EQ(status.status, code);
            EXPECT_EQ(status.score, score);
        }
    }
}

TEST(JpegDecoder, AcceptsErasedBlocksInsideASegment) {
    // A run of 20000 bytes contains at least three whole blocks of 4096 that are nothing but 0xFF.
    // In scan data such a block is refused as garbage, but here the segment length accounts for
    // it.
    const Bytes jpeg = TinyJpeg{.extra = segment(0xE2, Bytes(20000, 0xFF))}.bytes();
    EXPECT_EQ(decodeInBlocks(jpeg, 4096).status, Complete);
}

TEST(JpegDecoder, WaitsForTwoBytesAndRestsWhenDone) {
    const Bytes jpeg = TinyJpeg().bytes();
    const Bytes more = {1, 2, 3};
    JpegDecoderState state;
    JpegDecodeStatus status;
    // A single byte cannot hold a marker, so this call returns false although the status only asks
    // for more data.
    EXPECT_FALSE(decodeJpegBuffer(state, ByteView(more).from(0, 1), status));
    EXPECT_EQ(status.status, NeedsMoreData);

    // Drops the stray byte, which would otherwise stand in front of the file.
    state.release();
    ASSERT_TRUE(decodeJpegBuffer(state, jpeg, status));
    // Once complete, further bytes are accepted but not consumed.
    EXPECT_TRUE(decodeJpegBuffer(state, more, status));
    EXPECT_EQ(status.status, Complete);
    EXPECT_EQ(state.input.consumed(), jpeg.size());
}

TEST(JpegDecoder, HandsOutThePixelsOfOneMcu) {
    JpegDecoderState state;
    const Bytes jpeg = photoJpeg("-sample 2x1", 32, 16);
    ASSERT_TRUE(decodeJpegAll(state, jpeg, 1, 1));
    const jpeg::SamplePlanes& planes = *state.output->planes();

    std::array<uint32_t, 2 * jpeg::kBlockSize> words = {};
    state.output->copyMcuPixels(3, words);
    // Sample (5, 2) of each block. Only the first component has a second block.
    EXPECT_EQ(words[21],
              uint32_t{planes[0].line(10)[21]} << 24 | planes[1].line(10)[13] << 16 | planes[2].line(10)[13] << 8);
    // The second block starts at word 64 and at column 24, and the bits of the other components
    // stay 0.
    EXPECT_EQ(words[64 + 21], uint32_t{planes[0].line(10)[29]} << 24);
    EXPECT_FALSE(state.output->getMcuPixels(4));
}

TEST(JpegDecoder, LaterScansRefineCoefficientsThatWerePutIn) {
    const Bytes head = TinyJpeg{.frame = frameSegment(0xC2, 16, 8), .scan = scanSegment({1}, 0, 0), .end = {}}.bytes();
    // Two ends of band, and after the second a correction bit of 1.
    const Bytes refinement = join({scanSegment({1}, 1, 63, 0x10), {0b001'11111}, marker(0xD9)});
    JpegDecoderState state;
    JpegDecodeStatus status = {.options = {.keepAllPixels = true}};
    ASSERT_TRUE(decodeJpegBuffer(state, head, status));

    jpeg::McuCoefficients mcu = {};
    // The refinement scan supplies the lowest bit, which is still clear in -6. Its correction bit
    // of 1 moves the value away from zero, to -7. Block 0 holds no such coefficient and so takes
    // up no correction bit.
    mcu[0][9] = -6;
    ASSERT_TRUE(state.progressiveOutput->putMcuCoefficients(state.scan, 1, mcu));
    ASSERT_TRUE(decodeJpegBuffer(state, refinement, status));
    ASSERT_TRUE(state.progressiveOutput->getMcuCoefficients(state.scan, 1, mcu));
    EXPECT_EQ(mcu[0][9], -7);
}

TEST(JpegDecoder, EstimatesTheSizeOfTheScan) {
    const JpegDecodeStatus status =
        decodeWhole(TinyJpeg{.frame = frameSegment(0xC0, 800, 800), .end = {}}.bytes(), {.estimateScanSize = true});
    // Mean code lengths of 7 * 2 / 254 for DC and 1 / 3 for AC.
    EXPECT_EQ(status.estimatedSamples, 640000U);
    // 800 * 800 samples are 10000 blocks of 64, so this comes to about 12.9 bits a block.
    EXPECT_EQ(status.estimatedScanBytes, 16068U);
}

}  // namespace
}  // namespace Reassembly::test

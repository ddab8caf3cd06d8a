#include "carving/reassembly/JpegReassembly.h"

#include <gtest/gtest.h>

#include <boost/program_options.hpp>
#include <deque>
#include <set>
#include <thread>

#include "carving/reassembly/CandidateSearch.h"
#include "carving/reassembly/PathDecoder.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "support/DiagnosticCapture.h"
#include "support/Photos.h"
#include "support/TempStore.h"
#include "support/cards/CameraPhotos.h"

namespace Reassembly::test {
namespace {

using enum ReassemblyResult;
using io::BlockRange;
using io::FileLayout;

constexpr size_t kBlock = 2048;
constexpr int64_t kToTheEnd = INT32_MAX;

Bytes photo(size_t source, const std::string& options = "-quality 92") {
    Bytes file = encodeJpeg(cropPhoto(scoringPhotos()[source], {800, 500}, 4), options);
    padTo(file, kBlock);
    return file;
}

/// The photo's pixels, brighter by `amount` from the MCU after the one that its block `block` begins in: encoded alike,
/// the bytes before that block are the photo's own.
Bytes brighterFromBlock(const Bytes& pixels, const Crop& crop, const Bytes& photo, int64_t block, int amount) {
    constexpr int kMcu = 16;
    JpegDecoderState state;
    JpegDecodeStatus status;
    EXPECT_TRUE(decodeJpegBuffer(state, ByteView(photo).slice(0, block * kBlock), status));
    // The MCU that the block boundary cuts stays as it is.
    const int firstBrighter = static_cast<int>(status.mcusDecoded) + 1;
    const int perRow = (crop.width + kMcu - 1) / kMcu;
    Bytes painted = pixels;
    const size_t samples = painted.size() - static_cast<size_t>(crop.width * crop.height * 3);
    for (int y = 0; y < crop.height; ++y) {
        for (int x = 0; x < crop.width; ++x) {
            if (y / kMcu * perRow + x / kMcu < firstBrighter) continue;
            for (size_t c = 0; c < 3; ++c) {
                uint8_t& sample = painted[samples + static_cast<size_t>(y * crop.width + x) * 3 + c];
                sample = static_cast<uint8_t>(std::min(255, sample + amount));
            }
        }
    }
    return painted;
}

/// Lets a test act whenever the search looks at a fragment.
struct Hook : ExclusionList {
    std::function<bool(const Fragment&)> excludes = [](const Fragment&) { return false; };
    bool isExcluded(const Path&, const Fragment& candidate) const override { return excludes(candidate); }
};

/// A window's bins, laid out by hand.
class JpegReassemblyTest : public testing::Test {
protected:
    /// The first blocks of a file, at block `at`.
    BlockRange header(const Bytes& file, int64_t blocks, BlockNumber at) {
        Header& header = headers_.emplace_back(at, FileType::Jpeg);
        for (int64_t i = 0; i < blocks; ++i) header.addBlock(block(file, i, at + i));
        header.setDistance(at + blocks - 1);
        jpegs.addHeader(&header);
        return header.blockRange();
    }

    /// The file's blocks from `first` up to `end`, at block `at`, each a fragment.
    BlockRange piece(const Bytes& file, int64_t first, int64_t end, BlockNumber at, Bin* bin = nullptr) {
        const int64_t count = std::min(end, blocksOf(file)) - first;
        for (int64_t i = 0; i < count; ++i) {
            Fragment& fragment = fragments_.emplace_back(at + i);
            fragment.addBlock(block(file, first + i, at + i));
            fragment.setDistance(at + i);
            (bin ? bin : &jpegs)->addFragment(&fragment);
        }
        return {at, at + count - 1};
    }

    /// The same as one fragment.
    BlockRange oneFragment(const Bytes& file, int64_t first, int64_t end, BlockNumber at) {
        Fragment& fragment = fragments_.emplace_back(at);
        const int64_t count = std::min(end, blocksOf(file)) - first;
        for (int64_t i = 0; i < count; ++i) fragment.addBlock(block(file, first + i, at + i));
        fragment.setDistance(at);
        jpegs.addFragment(&fragment);
        return fragment.blockRange();
    }

    static int64_t blocksOf(const Bytes& file) { return std::ssize(file) / kBlock; }

    ReassemblyResult run() {
        store.emplace();
        reassembly.emplace(store->store, configuration_, &hook, settings, memo_);
        EXPECT_TRUE(reassembly->initialize({&jpegs, &others}));
        return reassembly->reassemble(&jpegs, jpegs.headers(), 1);
    }

    std::optional<FileRecord> recordAt(BlockRange header) {
        const auto ids = store->store.idsStartingAt(header.first());
        return ids.size() == 1 ? store->store.find(ids[0]) : std::nullopt;
    }

    /// As a file system that fills holes leaves the photo: its first 8 blocks at 300, 6 of `other`'s just after them,
    /// where no gap marks a likely beginning, its rest from `restAt` on, and single blocks of `other` a little way on.
    /// Returns the photo's layout, in a bin of its own.
    FileLayout photoInHoles(const Bytes& other, BlockNumber restAt) {
        jpegs = Bin{0, FileType::Jpeg};
        const BlockRange start = header(a, 8, 300);
        piece(other, 14, 20, 308);
        const BlockRange rest = piece(a, 8, kToTheEnd, restAt);
        for (BlockNumber at = 400; at < 560; at += 20) piece(other, 1, 21, at);
        return {start, rest};
    }

    /// The fragments that the runs from now on look at.
    const std::set<BlockNumber>& watchLookups() {
        looked_.clear();
        hook.excludes = [this](const Fragment& fragment) {
            looked_.insert(fragment.id());
            return false;
        };
        return looked_;
    }

    void expectRecord(const FileLayout& layout, bool complete) {
        const auto record = recordAt(layout.front());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->layout, layout);
        EXPECT_EQ(record->flags.has(RecordFlag::LayoutIntact), complete);
    }

    const Bytes a = photo(0);
    Bin jpegs{0, FileType::Jpeg};
    Bin others{1, FileType::Unknown};
    JpegReassemblySettings settings;
    Hook hook;
    std::optional<TempStore> store;
    std::optional<JpegReassembly> reassembly;

private:
    const MemoryBlock* block(const Bytes& file, int64_t index, BlockNumber at) {
        return &blocks_.emplace_back(at, ByteView(file).slice(index * kBlock, kBlock).span());
    }

    JpegReassemblyConfiguration configuration_{"", "", FileType::Jpeg};
    /// Shared by all runs of a test, so each also shows that no earlier one misleads it.
    TrialMemo memo_;
    std::deque<MemoryBlock> blocks_;
    std::deque<Header> headers_;
    std::deque<Fragment> fragments_;
    std::set<BlockNumber> looked_;

protected:
    std::deque<Bytes> files_;
};

TEST_F(JpegReassemblyTest, GivesEachPieceToItsPhoto) {
    const Bytes b = photo(2, "-quality 92 -restart 1");
    const FileLayout first = {header(a, 8, 300), piece(a, 8, 15, 500), piece(a, 15, kToTheEnd, 0)};
    const FileLayout second = {header(b, 10, 308), piece(b, 10, kToTheEnd, 400)};
    ASSERT_EQ(run(), Finished);
    expectRecord(first, true);
    expectRecord(second, true);
    EXPECT_EQ(reassembly->getProgress(), 100);

    settings.max_number_calls = 1;
    ASSERT_EQ(run(), Finished);
    expectRecord({first[0], first[1]}, false);
    EXPECT_TRUE(reassembly->getPaths()[0].isOpen());
}

TEST_F(JpegReassemblyTest, LooksOnlyWhereTheSettingsAndExclusionsAllow) {
    const Bytes text = prose(4 * kBlock);
    const FileLayout layout = {header(a, 8, 300), piece(a, 8, kToTheEnd, 0)};
    piece(text, 0, 4, 400);
    const auto completes = [&] { return run() == Finished && reassembly->getPaths()[0].isComplete(); };

    settings.threshold_ignore_match = settings.threshold_fwd = settings.threshold_bwd = 0;
    EXPECT_FALSE(completes());
    expectRecord({layout[0]}, false);
    settings = {};
    EXPECT_TRUE(completes());

    hook.excludes = [](const Fragment& fragment) { return fragment.id() == 0 || fragment.id() == 5; };
    EXPECT_FALSE(completes());
    hook = {};
    settings.forward_sweep = 1;
    EXPECT_FALSE(completes());
    settings = {};
    settings.max_fragments_backward_search = 0;
    EXPECT_FALSE(completes());
}

TEST_F(JpegReassemblyTest, TextIsNeverTriedAsImageData) {
    // Text comes into the JPEG bin where no bin of its own is open. Decoded as image data it may fit the loosest
    // limits, but no photograph continues in it.
    settings.threshold_ignore_match = settings.threshold_sequential = settings.threshold_low = 1;
    const Bytes text = prose(4 * kBlock);
    const BlockRange start = header(a, 8, 0);
    piece(text, 0, 4, 100);
    ASSERT_EQ(run(), Finished);
    expectRecord({start}, false);

    // Before the image data, text is an XMP packet's, and its structure shows the join.
    settings = {};
    Bytes& camera = files_.emplace_back(asFromCamera({a, a})[1]);
    padTo(camera, kBlock);
    // The first piece ends inside the packet, and the second begins with its text.
    const auto inXmp = [&](int64_t block) { return std::string_view(segmentHolding(camera, block * kBlock)) == "XMP"; };
    int64_t cut = 1;
    while (cut < blocksOf(camera) && !inXmp(cut)) ++cut;
    ASSERT_TRUE(inXmp(cut + 1));
    jpegs = Bin{0, FileType::Jpeg};
    const BlockRange metadata = header(camera, cut, 1000);
    const BlockRange rest = piece(camera, cut, kToTheEnd, 2000);
    ASSERT_EQ(run(), Finished);
    const auto record = recordAt(metadata);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->flags.has(RecordFlag::LayoutIntact));
    ASSERT_EQ(record->layout.size(), 2);
    EXPECT_EQ(record->layout[1].first(), rest.first());
}

TEST_F(JpegReassemblyTest, TheEndOfTheImageProvesBadSeamsAndMisfiledBlocksButNotAJoin) {
    settings.threshold_sequential = settings.threshold_low = settings.padding_sequential = 0;
    const BlockRange start = header(a, 8, 92);
    piece(a, 8, 12, 100);
    ASSERT_EQ(run(), Finished);
    expectRecord({start}, false);

    piece(a, 12, 13, 104, &others);
    const BlockRange rest = piece(a, 13, kToTheEnd, 105);
    ASSERT_EQ(run(), Finished);
    expectRecord({{start.first(), rest.last()}}, true);

    // The same blocks after a gap: every seam, the join's too, is as bad as the settings can make it.
    const Bytes b = photo(1);
    const FileLayout layout = {header(b, 8, 300), piece(b, 8, kToTheEnd, 400)};
    ASSERT_EQ(run(), Finished);
    expectRecord({layout[0]}, false);
    // A seam that is good enough to take the piece may yet fall short of showing the join.
    settings.threshold_sequential = JpegReassemblySettings().threshold_sequential;
    ASSERT_EQ(run(), Finished);
    expectRecord(layout, false);
    settings.threshold_low = JpegReassemblySettings().threshold_low;
    ASSERT_EQ(run(), Finished);
    expectRecord(layout, true);
}

TEST_F(JpegReassemblyTest, APieceOfOneBlockBelongsWhereItsSeamShowsItThoughAnotherFileFollows) {
    // A file system that use has fragmented leaves single clusters of a photo between other files. What follows such a
    // piece on the medium does not decode after it, and says nothing against it where its own seam is near perfect.
    const Bytes other = noise(2 * kBlock);
    const FileLayout layout = {header(a, 5, 0), piece(a, 5, 6, 100), piece(a, 6, kToTheEnd, 300)};
    piece(other, 0, 2, 101);
    ASSERT_EQ(run(), Finished);
    expectRecord(layout, true);

    // A piece whose seam proves less is still dropped when an error follows it.
    settings.threshold_fwd = 0;
    ASSERT_EQ(run(), Finished);
    const auto record = recordAt(layout.front());
    ASSERT_TRUE(record);
    EXPECT_NE(record->layout, layout);
}

TEST_F(JpegReassemblyTest, ALoneLastFragmentNeedsAGoodSeam) {
    const int64_t last = blocksOf(a) - 1;
    const FileLayout layout = {header(a, last, 0), piece(a, last, kToTheEnd, 500)};
    settings.threshold_low = 0;
    ASSERT_EQ(run(), Finished);
    expectRecord({layout[0]}, false);

    // Taken, but no proof of the photo.
    settings.enforce_thresh_footer_fragment = 0;
    ASSERT_EQ(run(), Finished);
    expectRecord(layout, false);
}

TEST_F(JpegReassemblyTest, ASmallPictureIsNotCompletedByAnotherPicturesTail) {
    // The other picture is a little brighter from the block that holds the end on: the bytes before that block are the
    // same, and its last block decodes to the end of this one over seams that look right. In a picture of three rows
    // the block holds less than a row of MCUs; in a narrow one it holds three rows, of four MCUs each.
    constexpr int kBrighter = 12;
    const Crop cases[] = {{.width = 800, .height = 48}, {.width = 64, .height = 480}};
    BlockNumber at = 0;
    for (const Crop& crop : cases) {
        const Bytes pixels = cropPhoto(scoringPhotos()[3], crop, 4);
        const Bytes own = encodeJpeg(pixels, "-quality 92");
        Bytes& ownBlocks = files_.emplace_back(own);
        padTo(ownBlocks, kBlock);
        const int64_t last = blocksOf(ownBlocks) - 1;
        const Bytes other = encodeJpeg(brighterFromBlock(pixels, crop, own, last, kBrighter), "-quality 92");
        Bytes& otherBlocks = files_.emplace_back(other);
        padTo(otherBlocks, kBlock);
        ASSERT_EQ(blocksOf(otherBlocks), last + 1);
        ASSERT_EQ(ByteView(own).slice(0, last * kBlock).text(), ByteView(other).slice(0, last * kBlock).text());

        jpegs = Bin{0, FileType::Jpeg};
        const BlockRange start = header(ownBlocks, last, at);
        const BlockRange foreign = piece(otherBlocks, last, kToTheEnd, at + 100);
        at += 1000;
        ASSERT_EQ(run(), Finished);
        expectRecord({start, foreign}, false);
        // Saved up to the end of its image, as the photo that it may yet be.
        EXPECT_EQ(recordAt(start)->size, std::ssize(other));
    }
}

TEST_F(JpegReassemblyTest, DataThatFollowsOnTheMediumButBeginsAnotherPictureProvesNothing) {
    // The block after the header holds the end of another picture, the same but brighter from that block on. Its
    // seam scores above threshold_low and is far rougher than the joins beside it: it is taken, as the best there
    // is, but being next on the medium proves nothing.
    constexpr int kBrighter = 24;
    const Crop crop{.width = 800, .height = 480};
    const Bytes pixels = cropPhoto(scoringPhotos()[3], crop, 4);
    Bytes& own = files_.emplace_back(encodeJpeg(pixels, "-quality 92"));
    padTo(own, kBlock);
    const int64_t last = blocksOf(own) - 1;
    Bytes& other =
        files_.emplace_back(encodeJpeg(brighterFromBlock(pixels, crop, own, last, kBrighter), "-quality 92"));
    padTo(other, kBlock);
    ASSERT_EQ(blocksOf(other), last + 1);
    ASSERT_EQ(ByteView(own).slice(0, last * kBlock).text(), ByteView(other).slice(0, last * kBlock).text());

    const BlockRange start = header(own, last, 0);
    const BlockRange next = piece(other, last, kToTheEnd, last);
    ASSERT_EQ(run(), Finished);
    expectRecord({{start.first(), next.last()}}, false);
}

TEST_F(JpegReassemblyTest, RowsRougherThanAnyRightJoinLeaveAPhotoUnproven) {
    // Data that throws the decoder off decodes to rows that join those above them far worse than a picture's own do,
    // and the decoder may find its way back into the picture's data after it and run to the end. Such rows are
    // painted here into the picture below its third row of MCUs, black and white in turn, in blocks that follow the
    // header on the medium.
    constexpr int kMcu = 16;
    const Crop crop{.width = 800, .height = 480};
    Bytes pixels = cropPhoto(scoringPhotos()[3], crop, 4);
    const Bytes& own = files_.emplace_back(encodeJpeg(pixels, "-quality 92"));
    const size_t samples = pixels.size() - static_cast<size_t>(crop.width * crop.height * 3);
    for (int y = 3 * kMcu; y < crop.height; ++y) {
        std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(samples + static_cast<size_t>(y * crop.width * 3)),
                    crop.width * 3, y / kMcu % 2 == 0 ? 0 : 255);
    }
    const Bytes& striped = files_.emplace_back(encodeJpeg(pixels, "-quality 92"));

    BlockNumber at = 0;
    for (const Bytes* file : {&own, &striped}) {
        Bytes& blocks = files_.emplace_back(*file);
        padTo(blocks, kBlock);
        jpegs = Bin{0, FileType::Jpeg};
        const BlockRange start = header(blocks, 1, at);
        const BlockRange rest = piece(blocks, 1, kToTheEnd, at + 1);
        at += 1000;
        ASSERT_EQ(run(), Finished);
        // Taken whole either way, but only the picture's own rows prove it.
        expectRecord({{start.first(), rest.last()}}, file == &own);
    }
    EXPECT_EQ(recordAt({1000, 1000})->size, std::ssize(striped));
}

TEST_F(JpegReassemblyTest, APathThatLosesItsCandidateSearchesAgainForFree) {
    settings.max_number_calls = 1;
    const FileLayout first = {header(a, 8, 0), piece(a, 8, kToTheEnd, 100)};
    const FileLayout copy = {header(a, 8, 10), piece(a, 8, kToTheEnd, 300)};
    ASSERT_EQ(run(), Finished);
    expectRecord(first, true);
    expectRecord(copy, true);
}

TEST_F(JpegReassemblyTest, APieceJustAheadEndsTheSearchBeforeTheLikelyBeginningsFartherOff) {
    // As a file system that fills holes leaves it: the photo's next piece lies a few clusters on, just after another
    // file's, where no gap marks it as a likely beginning. Found there, it spares trying the likely beginnings farther
    // off; found only beyond the clusters that are tried first, it is looked for among them as before.
    const Bytes other = photo(1);
    ASSERT_GE(blocksOf(other), 21);
    // The photo's own seam, and no other, is good enough to end a search.
    settings.threshold_fwd = 0.03;
    for (const BlockNumber restAt : {314, 5000}) {
        const FileLayout layout = photoInHoles(other, restAt);
        const BlockRange likely[] = {piece(other, 5, 6, 3000), piece(other, 10, 11, 4000)};
        const std::set<BlockNumber>& looked = watchLookups();
        ASSERT_EQ(run(), Finished);
        expectRecord(layout, true);
        for (const BlockRange& one : likely) EXPECT_EQ(looked.contains(one.first()), restAt == 5000) << restAt;
    }
}

TEST_F(JpegReassemblyTest, AJoinShownJustAheadIsNotOutdoneFromAfar) {
    // The photo's own seam here shows the join but is too rough to end a search at once. Just ahead, it is taken
    // without a search of every fragment for a better one; found among the likely beginnings far off, as an NTFS
    // writer leaves pieces, it is weighed against the rest as before.
    const Bytes other = photo(1);
    ASSERT_GE(blocksOf(other), 21);
    for (const BlockNumber restAt : {314, 5000}) {
        const FileLayout layout = photoInHoles(other, restAt);
        // A run whose first fragment only is a likely beginning.
        const BlockNumber withinRun = piece(other, 1, 11, 3000).first() + 5;
        const std::set<BlockNumber>& looked = watchLookups();
        ASSERT_EQ(run(), Finished);
        expectRecord(layout, true);
        EXPECT_EQ(looked.contains(withinRun), restAt == 5000) << restAt;
    }
}

TEST_F(JpegReassemblyTest, APieceGoesToThePhotoThatItFollowsBeforeAJoinThatProvesNothing) {
    // A copy of the photo's first blocks lies earlier on the medium, as in a cache that holds a picture twice, and
    // likes the photo's next block exactly as well, over a seam that cannot show its join: here no seam is good
    // enough to show one, or the block brings the image to its end and no seam is good enough for that. The photo,
    // which the medium shows the block to continue, must not lose it to the copy, which it would leave unproven.
    struct Case {
        int64_t headerBlocks;
        double thresholdLow;
    };
    const Case cases[] = {{.headerBlocks = 8, .thresholdLow = 0}, {.headerBlocks = blocksOf(a) - 1, .thresholdLow = 1}};
    BlockNumber at = 0;
    for (const Case& one : cases) {
        jpegs = Bin{0, FileType::Jpeg};
        settings.threshold_low = one.thresholdLow;
        settings.threshold_fwd = settings.threshold_bwd = 0;
        const BlockRange copy = header(a, one.headerBlocks, at);
        const BlockRange start = header(a, one.headerBlocks, at + 300);
        const BlockRange rest = piece(a, one.headerBlocks, kToTheEnd, start.last() + 1);
        at += 1000;
        ASSERT_EQ(run(), Finished);
        expectRecord({{start.first(), rest.last()}}, true);
        expectRecord({copy}, false);
    }
}

TEST_F(JpegReassemblyTest, ACandidateThatFitsButDoesNotDecodeToItsEndIsNeverTaken) {
    // The copy's rows fit as well as the photo's own, for they are the same, until a marker cuts it short four blocks
    // on. With one call, taking it would cost the photo.
    settings.max_number_calls = 1;
    Bytes& broken = files_.emplace_back(a);
    broken[12 * kBlock + 100] = 0xFF;
    broken[12 * kBlock + 101] = 0xD9;
    const BlockRange start = header(a, 8, 0);
    oneFragment(broken, 8, 13, 50);
    const BlockRange rest = oneFragment(a, 8, kToTheEnd, 100);
    ASSERT_EQ(run(), Finished);
    expectRecord({start, rest}, true);
}

TEST_F(JpegReassemblyTest, APieceThatRunsOnPastThePictureIsNotItsEnd) {
    // The same last MCUs, but where the end marker should follow them, a segment of another file begins that the rest
    // of the piece does not hold. Of equal seams the nearer piece would win. A lone last piece from elsewhere is
    // taken here without proof.
    settings.enforce_thresh_footer_fragment = 0;
    const int64_t last = blocksOf(a) - 1;
    const auto end = static_cast<ptrdiff_t>(std::string_view(ByteView(a).text()).rfind("\xFF\xD9"));
    ASSERT_GE(end, last * kBlock);
    Bytes& runsOn = files_.emplace_back(a);
    const Bytes comment = {0xFF, 0xFE, 0x7F, 0xFF};
    std::ranges::copy(comment, runsOn.begin() + end);
    const Bytes text = prose(runsOn.size() - static_cast<size_t>(end) - comment.size());
    std::ranges::copy(text, runsOn.begin() + end + std::ssize(comment));

    const BlockRange start = header(a, last, 0);
    piece(runsOn, last, kToTheEnd, 100);
    const BlockRange own = piece(a, last, kToTheEnd, 200);
    ASSERT_EQ(run(), Finished);
    expectRecord({start, own}, false);
}

TEST_F(JpegReassemblyTest, APieceThatEndsThePictureEndsItsDataAsAnEncoderDoes) {
    // The same last MCUs, but with the bits that fill the byte before the end marker not all ones, as a piece of
    // another file that happens to end the picture leaves them. Of equal seams the nearer piece would win.
    settings.enforce_thresh_footer_fragment = 0;
    const int64_t last = blocksOf(a) - 1;
    const auto end = static_cast<ptrdiff_t>(std::string_view(ByteView(a).text()).rfind("\xFF\xD9"));
    ASSERT_GE(end, last * kBlock + 1);
    Bytes& badFill = files_.emplace_back(a);
    uint8_t& lastByte = badFill[static_cast<size_t>(end - 1)];
    // The fixture's scan must end inside its last byte, so that its lowest bit is a filling one.
    ASSERT_EQ(lastByte & 1, 1);
    ASSERT_NE(lastByte, 0xFF);
    lastByte &= 0xFE;
    {
        JpegDecoderState state;
        JpegDecodeStatus status;
        ASSERT_TRUE(decodeJpegBuffer(state, ByteView(badFill), status));
        ASSERT_EQ(status.status, JpegStatusCode::Complete);
        ASSERT_FALSE(state.scanEndFilledWithOnes);
    }

    const BlockRange start = header(a, last, 0);
    piece(badFill, last, kToTheEnd, 100);
    const BlockRange own = piece(a, last, kToTheEnd, 200);
    ASSERT_EQ(run(), Finished);
    expectRecord({start, own}, false);
}

TEST_F(JpegReassemblyTest, ClosesWhatCannotBeReassembled) {
    const Bytes progressive = photo(0, "-progressive");
    Bytes longComment = {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0x00};
    longComment.resize(kBlock);
    const BlockRange headers[] = {header(progressive, 2, 0), header(longComment, 1, 10)};
    piece(a, 8, 12, 100);
    ASSERT_EQ(run(), Finished);
    for (const BlockRange& header : headers) expectRecord({header}, false);
    for (const Path& path : reassembly->getPaths()) EXPECT_FALSE(path.isOpen());
}

TEST_F(JpegReassemblyTest, AStopOrATimeOutRecordsNothingMore) {
    const BlockRange start = header(a, 8, 0);
    EXPECT_EQ(run(), NothingToDo);
    piece(a, 8, kToTheEnd, 100);

    for (const BlockNumber at : {100, 110}) {
        int looksAfterStop = -1;
        hook.excludes = [&](const Fragment& fragment) {
            if (looksAfterStop >= 0 || fragment.id() == at) ++looksAfterStop;
            if (looksAfterStop == 0) reassembly->stop();
            return false;
        };
        EXPECT_EQ(run(), Stopped);
        EXPECT_EQ(looksAfterStop, 0);
        EXPECT_FALSE(recordAt(start));
    }

    settings.secs_forced_termination = 1;
    hook.excludes = [slept = false](const Fragment&) mutable {
        if (!std::exchange(slept, true)) std::this_thread::sleep_for(std::chrono::seconds(1));
        return false;
    };
    const DiagnosticCapture log;
    EXPECT_EQ(run(), TimedOut);
    EXPECT_TRUE(log.contains("_ERROR_ Fragweaving timed out: "));
    EXPECT_FALSE(recordAt(start));
}

// A path that an extension grew goes on from the extension's decoder, which must stand where a decode of the grown
// path would: at the same place, keeping no seams, with nothing of the path left to decode.
TEST_F(JpegReassemblyTest, APathGoesOnFromItsExtensionsDecoderAsFromItsOwn) {
    header(a, 4, 100);
    piece(a, 4, 16, 104);
    const std::vector<const Fragment*> pieces(jpegs.fragments().begin(), jpegs.fragments().end());
    Path path(*jpegs.headers().begin());
    PathDecoder decoder(settings);
    ASSERT_TRUE(decoder.decodePath(path));
    ASSERT_TRUE(decoder.hasFirstRow());

    PathDecoder extension = decoder;
    extension.keepSeamsFrom(0);
    constexpr size_t kTaken = 8;
    for (size_t i = 0; i < kTaken; ++i) {
        ASSERT_TRUE(extension.decode(*pieces[i]));
        path.addFragment(pieces[i]);
    }
    // A seam in the rows that the extension kept.
    const uint32_t seam = (decoder.mcusDecoded() / decoder.mcusPerRow() + 2) * decoder.mcusPerRow();
    ASSERT_TRUE(extension.seamContrast(seam));
    PathDecoder own = decoder;
    ASSERT_TRUE(own.decodePath(path));

    ASSERT_TRUE(extension.adoptPath(path));
    ASSERT_TRUE(extension.decodePath(path));
    EXPECT_EQ(extension.mcusDecoded(), own.mcusDecoded());
    EXPECT_EQ(extension.bytesDecoded(), own.bytesDecoded());
    EXPECT_FALSE(extension.seamContrast(seam));
    for (const Fragment* next : std::span(pieces).subspan(kTaken)) {
        PathDecoder fromExtension = extension;
        PathDecoder fromOwn = own;
        EXPECT_EQ(fromExtension.decode(*next), fromOwn.decode(*next)) << next->id();
    }
}

// A path with few calls left keeps few candidates, and gives up the rest under a lower limit. Searched again with more
// calls left, it finds what a search that knew nothing before finds.
TEST_F(JpegReassemblyTest, APathWithMoreCallsLeftFindsWhatItsEarlierSearchGaveUp) {
    header(a, 4, 100);
    // Pieces from further on in the photo, which fit its end well but not so well that one ends the search.
    piece(a, 12, 40, 200);
    FragmentPool pool;
    ASSERT_TRUE(pool.collectFragments({&jpegs, &others}));
    Path path(*jpegs.headers().begin());
    PathDecoder decoder(settings);
    ASSERT_TRUE(decoder.decodePath(path));
    SearchControl control(0);
    const auto search = [&](TrialMemo& memo, int32_t callsLeft) {
        ForeignTailMemo tails;
        const SearchContext context{settings, pool, memo, control, nullptr, tails};
        std::vector<std::pair<BlockNumber, double>> found;
        for (const ReassemblyCandidate& candidate : findCandidates(context, path, decoder, callsLeft)) {
            found.emplace_back(candidate.fragment->id(), candidate.score);
        }
        return found;
    };

    TrialMemo fresh;
    const auto expected = search(fresh, 6);
    ASSERT_EQ(expected.size(), 6U);
    TrialMemo memo;
    const auto few = search(memo, 1);
    ASSERT_EQ(few.size(), 1U);
    EXPECT_EQ(few.back(), expected.back());
    EXPECT_EQ(search(memo, 6), expected);
}

TEST(JpegReassemblySettings, OptionsAreBoundToTheirFields) {
    namespace options = boost::program_options;
    JpegReassemblySettings settings;
    options::options_description description;
    settings.addOptions(description);
    EXPECT_EQ(description.options().size(), 15);

    std::istringstream file("[jpeg_reassembly]\nthreshold_bwd=0.5\nmax_number_calls=2\n");
    options::variables_map values;
    options::store(options::parse_config_file(file, description), values);
    options::notify(values);
    EXPECT_EQ(settings.threshold_bwd, 0.5);
    EXPECT_EQ(settings.max_number_calls, 2);
    EXPECT_EQ(settings.max_fragments_forward_search, 4000);
}

}  // namespace
}  // namespace Reassembly::test

/*
 * Checks the way from a medium to the bytes of a file. The first tests cover the input stream:
 * reads at arbitrary offsets, limits for seeking, opening by path, and the difference between
 * reaching the end and failing. The later ones put a converter on top of such a stream, which
 * turns a list of block ranges into continuous bytes. It has a strict read, which gives the full
 * length or fails, and a lenient one, which may stop early where the medium ends.
 */
#include <gtest/gtest.h>

#include "io/FileLayoutToByteStream.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/TempDir.h"

namespace Reassembly::io {
namespace {

using test::Bytes;

// The result is shorter than asked for where the range runs past the end, and the tests use that
// as the expected short read.
Bytes part(const Bytes& bytes, size_t offset, size_t length) {
    const ByteView view = ByteView(bytes).from(offset, length);
    return {view.begin(), view.end()};
}

TEST(BasicInputStream, DeliversAnyRangeFromWholeSectors) {
    // The 1000 extra bytes leave the last sector incomplete.
    const Bytes medium = test::noise((9 << 20) + 1000);
    test::MemoryStream stream(medium);
    // Among these are a read within one sector, one of two bytes across a sector border, long ones
    // with and without alignment, and a last one that gets 300 of its 400 bytes.
    const std::pair<size_t, size_t> reads[] = {
        {700, 100}, {0, 512}, {512, 1300}, {511, 2}, {200, 4 << 20}, {0, 9 << 20}, {medium.size() - 300, 400}};
    for (const auto& [offset, length] : reads) {
        const Bytes expected = part(medium, offset, length);
        Bytes got(length);
        stream.seekg(offset, SeekOrigin::Begin);
        got.resize(stream.read(got));
        EXPECT_TRUE(got == expected) << offset << " + " << length;
        EXPECT_EQ(stream.tellg(), static_cast<int64_t>(offset + expected.size()));
        // Getting fewer bytes than asked for sets eof but is no failure.
        EXPECT_EQ(stream.eof(), expected.size() < length);
        EXPECT_FALSE(stream.fail());
    }
}

TEST(BasicInputStream, SeeksOnlyWithinTheMedium) {
    test::MemoryStream stream(Bytes(1000));
    stream.seekg(-10, SeekOrigin::End);
    // From position 990, the last of these would overflow 64 bits. A refused seek leaves the
    // position where it was.
    const std::pair<int64_t, SeekOrigin> outside[] = {
        {10, SeekOrigin::End}, {-1001, SeekOrigin::End}, {-1, SeekOrigin::Begin}, {INT64_MAX, SeekOrigin::Current}};
    for (const auto& [offset, origin] : outside) {
        stream.seekg(offset, origin);
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(stream.tellg(), 990);
    }

    const test::DiagnosticCapture log;
    Bytes buffer(10);
    // Offset 1000 is the end itself and still allowed: it yields no bytes, sets eof and clears the
    // earlier failure. One byte further is an error.
    EXPECT_EQ(stream.read_at(buffer, 1000), 0);
    EXPECT_TRUE(stream.eof() && !stream.fail());
    EXPECT_EQ(stream.read_at(buffer, 1001), 0);
    EXPECT_TRUE(stream.fail());
    // Reading at an offset does not move the stream's own position, whether it succeeds or not.
    EXPECT_EQ(stream.tellg(), 990);
    EXPECT_EQ(log.text(), "beg fail201 1001 1000\n");
}

TEST(BasicInputStream, OpensFilesOnly) {
    const test::TempDir folder;
    const test::DiagnosticCapture log;
    Bytes buffer(8);
    BasicInputStream stream;
    for (const auto& path : {folder / "absent", folder.path()}) {
        stream.open(path.u16string());
        EXPECT_FALSE(stream.is_open()) << path;
    }
    EXPECT_EQ(stream.read(buffer), 0);
    // This is the entire log, so the two failed attempts to open added nothing to it.
    EXPECT_EQ(log.text(), "_ERROR_ BASIC handle is NULL for read\n");

    test::writeFile(folder / "empty", {});
    stream.open((folder / "empty").u16string());
    EXPECT_EQ(stream.read(buffer), 0);
    EXPECT_TRUE(stream.is_open() && stream.eof() && !stream.fail());

    test::writeFile(folder / u"cärd 写真.img", test::bytesOf("0123456789"));
    stream.open((folder / u"cärd 写真.img").u16string());
    EXPECT_EQ(stream.read_at(buffer, 2), 8);
    EXPECT_EQ(buffer, test::bytesOf("23456789"));
    EXPECT_FALSE(stream.identity());
}

TEST(BasicInputStream, GoesOnAfterAShortReadAndStopsAtAnError) {
    const Bytes medium = test::noise(4096);
    // The callback decides the outcome of a device read: 1024 bytes at a time in the first half,
    // an error from 2048 on.
    test::MemoryStream stream(medium, [](int64_t offset, int64_t) {
        return offset < 2048 ? platform::RawDevice::ReadResult{.bytes = 1024}
                             : platform::RawDevice::ReadResult{.error = 5};
    });
    const test::DiagnosticCapture log;
    Bytes buffer(4096);
    // Two short reads are joined to 2048 bytes before the third one fails. What was read until
    // then is kept and counted.
    EXPECT_EQ(stream.read(buffer), 2048);
    EXPECT_TRUE(stream.fail());
    EXPECT_EQ(part(buffer, 0, 2048), part(medium, 0, 2048));
    EXPECT_EQ(log.text(), "Read Error In BasicInputStream : 5Size to be read : 2048 : 0 current position : 0\n");
}

// With 1024 bytes before block 2, block n starts at byte n * 512, and the medium ends at 9216,
// right behind block 17.
struct LayoutBytes : testing::Test {
    /// Blocks 2 to 17, after 1024 other bytes.
    const Bytes medium = test::noise(1024 + 16 * 512);
    test::MemoryStream stream{medium};
    FileLayoutToByteStream files{{.blockSize = 512, .byteOffset = 1024, .diskEnd = 9216, .firstBlock = 2}, stream};
};

TEST_F(LayoutBytes, ComeInTheOrderOfTheRangesFromAnyOffset) {
    Bytes file = part(medium, 10 * 512, 512);
    test::append(file, part(medium, 3 * 512, 1024));
    // The file has 1536 bytes. Offset 100 takes 412 bytes from block 10 and 588 from blocks 3 and
    // 4, 512 starts exactly at the second range, and 536 ends exactly with the file.
    for (const size_t offset : {0, 100, 512, 536}) {
        Bytes got(1000);
        ASSERT_TRUE(files.random_read(got, {{10, 10}, {3, 4}}, offset));
        EXPECT_EQ(got, part(file, offset, 1000));
    }
}

TEST_F(LayoutBytes, AreAllThereOrTheReadFails) {
    const test::DiagnosticCapture log;
    // Too few blocks, blocks before the first one, and blocks behind the end. In the third and
    // fourth layout the blocks 5 to 9 alone would hold enough bytes, but a bad range must not be
    // skipped.
    const FileLayout cannotGive1000[] = {{},         {{5, 5}},    {{-2, -2}, {5, 9}},          {{0, 0}, {5, 9}},
                                         {{17, 18}}, {{99, 100}}, {{INT64_MAX - 1, INT64_MAX}}};
    Bytes buffer(1000);
    for (const FileLayout& layout : cannotGive1000) EXPECT_FALSE(files.random_read(buffer, layout));
    EXPECT_TRUE(files.random_read({}, {{0, 0}})) << "an empty file needs no data";
}

TEST(LayoutBytesToTheEnd, ComeAsFarAsTheMediumGoes) {
    // Blocks 2 to 17 after 1024 other bytes, the last of them cut off after 479 bytes.
    const Bytes medium = test::noise(1024 + 15 * 512 + 479);
    // Block 2 is the first one behind the 1024 other bytes, so block 17 starts at 8704.
    const auto block = [&](BlockNumber first, size_t length = 512) {
        return part(medium, 1024 + (first - 2) * 512, length);
    };
    test::MemoryStream stream(medium);
    FileLayoutToByteStream files({.blockSize = 512, .byteOffset = 1024, .firstBlock = 2}, stream);

    const auto joined = [](Bytes first, const Bytes& second) {
        test::append(first, second);
        return first;
    };
    // Offset 600 lies 88 bytes into block 17, which leaves 391 of its 479. Once the medium ends,
    // later ranges are not read, even if they exist, as their bytes would land in the wrong place.
    // The last layout has 1024 bytes, all on the medium, for a buffer of 1536: here the layout is
    // too short, not the medium, so there is no result.
    const std::tuple<FileLayout, int64_t, std::optional<Bytes>> cases[] = {
        {{{16, 17}}, 0, joined(block(16), block(17, 479))},
        {{{16, 17}}, 600, part(medium, medium.size() - 391, 391)},
        {{{10, 10}, {17, 20}}, 0, joined(block(10), block(17, 479))},
        {{{17, 17}, {3, 4}}, 0, block(17, 479)},
        {{{3, 3}, {99, 100}}, 0, block(3)},
        {{{3, 5}}, 0, joined(joined(block(3), block(4)), block(5))},
        {{{3, 4}}, 0, std::nullopt},
    };
    for (const auto& [layout, offset, expected] : cases) {
        Bytes got(3 * 512);
        const auto delivered = files.readToEnd(got, layout, offset);
        ASSERT_EQ(delivered.has_value(), expected.has_value()) << layout.front().first() << " + " << offset;
        got.resize(delivered.value_or(0));
        EXPECT_EQ(got, expected.value_or(Bytes())) << layout.front().first() << " + " << offset;
    }
    Bytes buffer(512);
    EXPECT_FALSE(files.random_read(buffer, {{17, 17}})) << "a strict read wants every byte";

    // A read error must not pass for the end of the medium.
    test::MemoryStream failing(medium, [](int64_t, int64_t) { return platform::RawDevice::ReadResult{.error = 5}; });
    const test::DiagnosticCapture log;
    EXPECT_FALSE(FileLayoutToByteStream({.blockSize = 512}, failing).readToEnd(buffer, {{0, 0}}));
}

}  // namespace
}  // namespace Reassembly::io

/*
 * Tests how the size of a raw file is worked out when unrelated bytes may follow it. For CRW, CR2
 * and NEF the result is a size or nothing. For TIFF it is an estimate with a flag that marks a
 * lower bound, and problems are logged. `withSlack` puts noise behind a file, so a function that
 * merely returned the length of its input would fail.
 */
#include <gtest/gtest.h>

#include "decoders/raw/DecoderRawCiff.h"
#include "decoders/raw/DecoderRawCr2.h"
#include "decoders/raw/DecoderRawNef.h"
#include "decoders/raw/DecoderRawTiff.h"
#include "support/DiagnosticCapture.h"
#include "support/RawFiles.h"
#include "support/Shell.h"

namespace Reassembly {
namespace {

using namespace test;
using tiff::Tag;
using F = TiffField;

Bytes withSlack(Bytes file, size_t slack = 300) {
    append(file, noise(slack, 99));
    return file;
}

F strips(std::vector<Bytes> pieces) {
    return F::data(Tag::StripOffsets, Tag::StripByteCounts, std::move(pieces));
}

TEST(RawFileSize, ACrwMustEndInTheLastBlock) {
    constexpr uint32_t kBlockSize = 512;
    for (const bool withThumbnail : {false, true}) {
        const Bytes crw = crwFile(kSensorBytes, 1, withThumbnail);
        // The end may lie up to 511 bytes before the end of the input. With 512 bytes of slack it
        // is no longer in the last block, and no size is given.
        for (const size_t slack : {0u, 1u, 10u, kBlockSize - 1}) {
            EXPECT_EQ(DecoderRawCiff::computeFileSize(withSlack(crw, slack), kBlockSize), crw.size()) << slack;
        }
        EXPECT_FALSE(DecoderRawCiff::computeFileSize(withSlack(crw, kBlockSize), kBlockSize));
        EXPECT_FALSE(DecoderRawCiff::computeFileSize(ByteView(crw).from(0, crw.size() - 1), kBlockSize));

        // This check is looser about the end: 5,000 bytes of slack do not matter, but the file
        // must begin at the first byte.
        EXPECT_TRUE(DecoderRawCiff::checkDirectory(withSlack(crw, 5000)));
        EXPECT_FALSE(DecoderRawCiff::checkDirectory(ByteView(crw).from(1)));
    }
}

TEST(RawFileSize, ACr2EndsWithItsLastJpegStream) {
    Bytes cr2 = cr2File();
    EXPECT_EQ(DecoderRawCr2::computeFileSize(withSlack(cr2)), cr2.size());
    EXPECT_FALSE(DecoderRawCr2::computeFileSize(ByteView(cr2).from(0, cr2.size() - 1)));
    // The length is right again, but the last stream has lost its end marker.
    cr2.back() = 0;
    EXPECT_FALSE(DecoderRawCr2::computeFileSize(cr2));
    EXPECT_FALSE(DecoderRawCr2::computeFileSize(tiffFile()));
}

TEST(RawFileSize, ANefEndsWithItsSensorData) {
    const auto nefOf = [](std::vector<TiffDirectory> subs) {
        return buildTiff({{F::pointer(Tag::SubIfds, std::move(subs))}});
    };
    const auto sizeOf = [](const Bytes& nef) { return DecoderRawNef::computeFileSize(withSlack(nef)); };

    // Two strips of 900 bytes are exactly 40 * 30 samples of 12 bits, so strips and geometry agree
    // on 1,800 bytes.
    const Bytes inStrips = nefOf({imageFields(40, 30, {12}, tiff::kUncompressed, {strips({noise(900), noise(900)})})});
    // Here the preview lies behind the strips, and the size has to include it.
    const Bytes previewLast =
        nefOf({{strips({noise(9000)})}, {F::data(Tag::JpegOffset, Tag::JpegByteCount, {rawPreview()})}});
    for (const Bytes& nef : {nefFile(), inStrips, previewLast}) EXPECT_EQ(sizeOf(nef), nef.size());

    // Uncompressed data are at least as long as their geometry says.
    const Bytes understated = nefOf({imageFields(40, 30, {14}, tiff::kUncompressed, {strips({noise(100)})})});
    // A sample of 14 bits counts as two bytes, so 2,400 bytes replace the 100 that the strip
    // claims. The result lies beyond the input and is not cut to it.
    EXPECT_EQ(sizeOf(understated), understated.size() - 100 + 40 * 30 * 2);
    EXPECT_FALSE(sizeOf(tiffFile()));
}

TEST(RawFileSize, TheTiffEstimateCoversWhateverComesLast) {
    const auto last = [](F field) {
        // With the directories behind the strip, the end of the file is either the directory
        // itself or the values of `field`.
        return buildTiff({{strips({noise(500)}), std::move(field)}}, {.directoriesLast = true});
    };
    // One width fits into its entry, so the directory comes last. Three shorts need 6 bytes, more
    // than the 4 in an entry, so their values come last. The maker note is longer than 16 bits can
    // count.
    const Bytes files[] = {
        tiffFile(),
        tiffFile(33, 20, {.order = ByteOrder::Big, .directoriesLast = true}),
        nefFile(),
        dngFile(),
        orfFile(),
        arwFile(),
        last(F::shorts(Tag::ImageWidth, {1})),
        last(F::shorts(Tag::BitsPerSample, {8, 8, 8})),
        last(F::pointer(Tag::ExifIfd, {{F::bytes(Tag::MakerNote, noise(70'000))}})),
        buildTiff({{F::pointer(Tag::SubIfds, {{strips({noise(500)})}}, tiff::Type::Ifd)}}),
        run("convert -size 70x50 plasma: tiff:-"),
        run("convert -size 70x50 plasma: plasma: -compress lzw -define tiff:tile-geometry=32x32 -define "
            "tiff:endian=msb tiff:-"),
    };
    for (const Bytes& file : files) {
        const auto estimate = DecoderRawTiff::estimateFileSize(withSlack(file));
        EXPECT_EQ(estimate.size, file.size()) << "file " << &file - files;
        EXPECT_FALSE(estimate.isLowerBound) << "file " << &file - files;
    }
}

TEST(RawFileSize, TheTiffEstimateSaysWhatItCouldNotRead) {
    const Bytes nef = nefFile();
    // The first 4,096 bytes are enough to learn the full size, because the data are measured by
    // their offsets and not read. With 256 bytes the estimate has to say that it may be too small.
    EXPECT_EQ(DecoderRawTiff::estimateFileSize(ByteView(nef).from(0, 4096)).size, nef.size());
    EXPECT_TRUE(DecoderRawTiff::estimateFileSize(ByteView(nef).from(0, 256)).isLowerBound);

    const auto expectOnlyTheDirectory = [](const TiffDirectory& directory, std::string_view message) {
        const DiagnosticCapture log;
        const Bytes file = buildTiff({directory});
        EXPECT_LE(DecoderRawTiff::estimateFileSize(file).size, file.size());
        EXPECT_TRUE(log.contains(message)) << log.text();
    };
    expectOnlyTheDirectory(
        {F::longs(Tag::StripOffsets, {9000, 9100, 9200}), F::longs(Tag::StripByteCounts, {100, 100})},
        "estimateFileSize: 721 Unable to parse tiff element.");
    // Offset and count match here; the model name is what sets this case apart. The strip at 9,000
    // must not be counted, or the size would exceed the file.
    expectOnlyTheDirectory(
        {F::text(Tag::Model, "SP550UZ"), F::longs(Tag::StripOffsets, {9000}), F::longs(Tag::StripByteCounts, {100})},
        "estimateFileSize: 710 Tiff parsing failed.");
    expectOnlyTheDirectory({F::longs(Tag::SubIfds, {8, 8})}, "estimateFileSize: 710");

    // 0xFFFFFFF0 + 0x20 needs 33 bits; a 32-bit sum would wrap to 0x10.
    const Bytes beyond32Bits =
        buildTiff({{F::longs(Tag::StripOffsets, {0xFFFFFFF0}), F::longs(Tag::StripByteCounts, {0x20})}});
    EXPECT_EQ(DecoderRawTiff::estimateFileSize(beyond32Bits).size, 0x1'0000'0010u);
}

}  // namespace
}  // namespace Reassembly

#include "carving/carvers/CarverCases.h"
#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/SequentialCarverJpg.h"
#include "carving/carvers/SequentialCarverRaw.h"
#include "carving/carvers/SequentialCarverRawTiff.h"
#include "carving/carvers/sht/SHTScorerJpeg.h"
#include "support/RawFiles.h"
#include "support/TempDir.h"

namespace Reassembly::test {
namespace {

TEST(JpegCarver, FindsTheEndOnceItHasItsTables) {
    const TempDir folder;
    const CurrentDirectory here(folder.path());
    writeFile("even.txt", bytesOf("1,0.5"));
    SHTScorerJpeg scorer;
    const auto withTable = [&](const char* right) {
        return SHTConfiguration(right, "even.txt", FileType::Jpeg, scorer);
    };
    const Bytes baseline = sampleJpeg("-quality 98");
    const Bytes progressive = sampleJpeg("-quality 98 -progressive");

    SequentialCarverJpg carver;
    EXPECT_FALSE(carver.configure(GenericCarverConfiguration()));
    EXPECT_FALSE(carver.configure(withTable("missing.txt")));
    EXPECT_EQ(carve(carver, baseline), (Carve{Failure, 0}));

    ASSERT_TRUE(carver.configure(withTable("even.txt")));
    expectEndAtByte(carver, baseline, EndFound, baseline.size() - 1);
    expectEndAtByte(carver, progressive, EndFound, progressive.size() - 1);
    EXPECT_EQ(carve(carver, baseline, {.edge = 40}).result, NeedMoreBlocks);
}

/// A marker segment that takes `size` bytes in all.
Bytes segment(uint8_t code, size_t size) {
    Bytes bytes = {0xFF, code};
    appendField(bytes, size - 2, 2, ByteOrder::Big);
    bytes.resize(size);
    return bytes;
}

TEST(JpegCarver, FollowsSegmentsFromAKeyword) {
    const Placing hit{.label = KeywordLabel::kJpegMarker};
    const Bytes exif = segment(0xE1, 8194);
    const Bytes table = segment(0xDB, 600);
    expectCarves(
        SequentialCarverJpg(),
        {{"up to the last known marker", joined({exif, table, segment(0xDA, 600), table}), {Stop, 16}, hit},
         {"over markers without a length", joined({exif, {0xFF, 0xD9, 0xFF, 0xD8}, table, table}), {Stop, 17}, hit},
         {"a marker in a block's last four bytes", joined({segment(0xE1, 1020), table, table}), {Stop, 0}, hit},
         {"lengths of zero", joined({{0xFF, 0xFE, 0, 0}, table, table}), {Stop, 0}, hit},
         {"a hit inside the block",
          joined({Bytes(500), table, table}),
          {Stop, 2},
          {.label = hit.label, .hitOffset = 500}},
         {"beyond the edge", joined({table, exif}), {NeedMoreBlocks, 1}, {.edge = 4, .label = hit.label}},
         {"another label", exif, {Failure, 0}, {.label = KeywordLabel::kPdfStream}}});
}

TEST(RawCarvers, FindTheEndOfTheFormatsThatProveOne) {
    const Bytes crw = crwFile(70'000);
    const Bytes cr2 = cr2File(70'000);
    const Bytes dng = dngFile(70'000);
    expectEndAtByte(SequentialCarverRawCiff(), crw, EndFound, crw.size() - 1);
    expectEndAtByte(SequentialCarverRawCr2(), cr2, EndFound, cr2.size());
    expectEndAtByte(SequentialCarverRawDng(), dng, EndFound, dng.size());
}

TEST(RawCarvers, StopAfterThePreviewOfTheOthers) {
    const Bytes preview = rawPreview();
    const auto afterPreview = [&](const Bytes& file) {
        const size_t end = ByteView(file).text().find(ByteView(preview).text()) + preview.size();
        return Carve{Stop, static_cast<BlockNumber>(end / 512 + 1)};
    };
    expectCarves(SequentialCarverRawNef(), {{"NEF", nefFile(), afterPreview(nefFile())}});
    expectCarves(SequentialCarverRawOrf(), {{"ORF", orfFile(), afterPreview(orfFile())}});
    expectCarves(SequentialCarverRawArw(), {{"ARW", arwFile(), afterPreview(arwFile())}});
}

TEST(TiffCarver, HandsACameraFileToItsOwnFinder) {
    SequentialCarverRawTiff tiff;
    const auto expectSameAs = [&](SequentialCarver&& own, const Bytes& file, FileType type) {
        EXPECT_EQ(carve(tiff, file), carve(own, file));
        EXPECT_EQ(tiff.detectedType(), type);
    };
    expectSameAs(SequentialCarverRawCr2(), cr2File(), FileType::Cr2);
    expectSameAs(SequentialCarverRawDng(), dngFile(), FileType::Dng);
    expectSameAs(SequentialCarverRawArw(), arwFile(), FileType::Arw);
    expectSameAs(SequentialCarverRawNef(), nefFile(), FileType::Nef);

    EXPECT_EQ(carve(tiff, samplePicture("tiff")), (Carve{Stop, 0}));
    EXPECT_EQ(tiff.detectedType(), FileType::Tiff);
}

}  // namespace
}  // namespace Reassembly::test

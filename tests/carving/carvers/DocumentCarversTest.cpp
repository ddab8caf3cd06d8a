/*
 * Checks the PDF, Office and HTML carvers on files built in memory, mostly as tables of cases that
 * `carve` places in a window. Cases patch a valid file in place, so all other offsets stay as they
 * were and one changed field explains a changed answer. Expected blocks count from the file's
 * first, and an edge cuts the window off after so many blocks. The Office tests also read the
 * diagnostics, since many different faults give the same `Failure` at block 0.
 */
#include "carving/carvers/CarverCases.h"
#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/SequentialCarverHtml.h"
#include "carving/carvers/SequentialCarverMsOffice.h"
#include "carving/carvers/SequentialCarverPdf.h"
#include "support/DiagnosticCapture.h"

namespace Reassembly::test {
namespace {

// Finds the first occurrence only; a text that is missing gives `npos`, which is no usable offset.
size_t offsetOf(std::string_view text, const Bytes& file) {
    return ByteView(file).text().find(text);
}

TEST(PdfCarver, FindsTheEndByStreamsOrByTheDeclaredLength) {
    // The trailer of the second lies in the block after its last stream's, and the third ends with a block.
    for (const Bytes& pdf : {buildPdf({300, 70'000, 9000}), buildPdf({32'700}), buildLinearizedPdf(65'536)}) {
        // The last byte counts, not the size: the linearized file's byte 65,535 is in block 127 of
        // 512 bytes, while 65,536 / 512 would name block 128.
        expectEndAtByte(SequentialCarverPdf(), pdf, EndFound, pdf.size() - 1);
    }
}

TEST(PdfCarver, StopsAtTheLastStreamThatItCouldVerify) {
    const Bytes pdf = buildPdf({1100, 50'000});  // The first stream ends in block 2.
    // The replacement lengths start at this number's first digit. "40000" and "-0058" are as wide
    // as "50000", so nothing behind them moves. 4294967296 is 2^32, which would be 0 if cut to 32
    // bits.
    const size_t secondLength = offsetOf("50000", pdf);
    // The last byte, 9999, is in block 19, which an edge of 19 leaves out. The patch at 9995
    // breaks the final %%EOF, and the earlier one must not pass for the end.
    const Bytes linearized = buildLinearizedPdf(10'000);
    expectCarves(SequentialCarverPdf(),
                 {{"an indirect length", samplePdf(), {Stop, 0}},
                  {"a wrong length", patched(pdf, secondLength, "40000"), {Stop, 2}},
                  {"a length back to the first stream's end", patched(pdf, secondLength, "-0058"), {Stop, 2}},
                  {"a length beyond 32 bits", patched(pdf, secondLength, "4294967296stream"), {Stop, 2}},
                  {"a stream beyond the edge", pdf, {NeedMoreBlocks, 2}, {.edge = 20}},
                  {"a stream beyond the medium", pdf, {Stop, 2}, {.edge = 20, .moreToLoad = false}},
                  {"the declared end beyond the edge", linearized, {NeedMoreBlocks, 0}, {.edge = 19}},
                  {"only the first section's %%EOF", patched(linearized, 9995, "lost"), {Stop, 0}}});
}

TEST(PdfCarver, WalksOnFromAKeywordButClaimsNoEnd) {
    const Bytes pdf = buildPdf({100, 3000, 3000});
    const auto hit = static_cast<uint32_t>(offsetOf("endstream", pdf));
    // This is the block where the file ends, yet the answer stays `Stop`: even a walk from the
    // header's keyword does not report `EndFound`.
    const Carve toTheEnd{Stop, std::ssize(pdf) / 512};
    expectCarves(SequentialCarverPdf(),
                 {{"from a stream", pdf, toTheEnd, {.label = KeywordLabel::kPdfStream, .hitOffset = hit}},
                  {"from the header", pdf, toTheEnd, {.label = KeywordLabel::kPdfHeader}},
                  {"not on endstream", pdf, {Stop, 0}, {.label = KeywordLabel::kPdfStream, .hitOffset = hit + 1}},
                  {"another label", pdf, {Stop, 0}, {.label = "other", .hitOffset = hit}}});

    // A header follows any number of streams; each of the many hits in such a file only some.
    const Bytes many = buildPdf(std::vector<size_t>(500, 100));
    SequentialCarverPdf carver;
    const BlockNumber lastStream = ByteView(many).text().rfind("endstream") / 512;
    EXPECT_EQ(carve(carver, many).endBlock, lastStream);
    // If each of the 500 hits walked all later streams, the file would cost about 125,000 steps.
    // Half the file is a loose bound that leaves the carver's exact limit open.
    EXPECT_LT(carve(carver, many, {.label = KeywordLabel::kPdfStream, .hitOffset = hit}).endBlock, lastStream / 2);
}

constexpr uint32_t kFree = 0xFFFFFFFF;
// Sector n starts at (n + 1) * 512 because the header takes the first block, so the table is
// sector 0 and the directory sector 1.
constexpr size_t kTable = 512;
constexpr size_t kDirectory = 1024;

Bytes utf16(std::string_view text) {
    Bytes bytes;
    for (const char letter : text) appendField(bytes, letter, 2, ByteOrder::Little);
    return bytes;
}

TEST(OfficeCarver, SizesAFileByItsTable) {
    const DiagnosticCapture diagnostics;
    for (const Bytes& file : {buildCompoundFile(125), buildCompoundFile(30, 12)}) {
        expectEndAtByte(SequentialCarverMsOffice(), file, EndFound, file.size() - 1);
    }
    EXPECT_TRUE(diagnostics.contains("_INFO_ Sector Size: 4096 Sector MiniSize: 64\n"));
    EXPECT_TRUE(diagnostics.contains("Entry: 1\nType: 5\nEntry: 2\nType: 0\n"));
    EXPECT_TRUE(diagnostics.contains("_INFO_ Fat Sector Count: 1\n_INFO_ OFFICE CARVE COMPLETE!!!\n"));
}

TEST(OfficeCarver, JudgesHeaderDirectoryAndTable) {
    // Ten sectors besides the header, table and directory make 13 blocks, so the intact file ends
    // with block 12.
    const Bytes file = buildCompoundFile(10);
    const Bytes nameless = patched(file, kDirectory, "X");
    // The table moves to sector 20, and goes on in sector 21.
    const Bytes fullFile = buildCompoundFile(126);
    // A table sector holds 512 / 4 = 128 entries, and this file uses all of them, so the next
    // table sector starts with entry 128. That entry is in use and 129 is free: the last sector is
    // 128, in block 129. The bytes themselves end in block 22, so the expected end comes from the
    // table alone.
    const Bytes fullTable(&fullFile[kTable], &fullFile[kDirectory]);
    const Bytes unlisted =
        patched(patched(file, 76, u32le(20)), 21 * 512, joined({fullTable, u32le(129), u32le(kFree)}));
    // Offset 80 is the second slot of the header's list of table sectors, after the one at 76. The
    // 504 bytes mark the remaining 126 entries as free.
    const Bytes listed = patched(patched(unlisted, 22 * 512 + 8, Bytes(504, 0xFF)), 80, u32le(21));

    const DiagnosticCapture diagnostics;
    expectCarves(SequentialCarverMsOffice(),
                 {{"free sectors among those in use", patched(file, kTable + 16, u32le(kFree)), {EndFound, 12}},
                  {"two sectors of table", listed, {EndFound, 129}},
                  {"the second is damaged", patched(listed, 22 * 512, u32le(0x20000)), {Stop, 20}},
                  {"the second is not listed", unlisted, {Stop, 129}},
                  {"zeros follow the listed one", patched(unlisted, 22 * 512, u32le(0)), {Failure, 0}},
                  {"the first is damaged", patched(file, kTable, u32le(0)), {Failure, 0}},
                  {"no table", patched(file, 76, u32le(kFree)), {Stop, 0}},
                  {"sectors too large", patched(file, 30, Bytes{17}), {Failure, 0}},
                  {"mini sectors too large", patched(file, 32, Bytes{9}), {Failure, 0}},
                  {"no root entry", nameless, {Failure, 0}},
                  {"a workbook in its place", patched(nameless, kDirectory + 128, utf16("Workbook")), {EndFound, 12}},
                  {"a directory before the file", patched(file, 48, u32le(0xFFFFFFFE)), {Failure, 0}, {.edge = 9}},
                  {"a table that wraps to the header", patched(file, 76, u32le(0x00800000)), {Failure, 0}},
                  {"the directory beyond the edge", file, {NeedMoreBlocks, 0}, {.edge = 2}},
                  {"the table beyond the edge", listed, {NeedMoreBlocks, 0}, {.edge = 22}},
                  {"the table beyond the medium", listed, {Failure, 0}, {.edge = 22, .moreToLoad = false}}});
    // The carve result cannot tell these failures apart, so the messages show which check refused
    // the file. A mini sector exponent of 9 is refused although it only equals that of the
    // 512-byte sectors.
    EXPECT_TRUE(diagnostics.contains("_INFO_ Office Sector Size (power of 2) is out of range: 17\n"));
    EXPECT_TRUE(diagnostics.contains("should not be more than Sector size: 9\n"));
    EXPECT_TRUE(diagnostics.contains("_INFO_ RootEntry Failed\n"));
}

TEST(OfficeCarver, RecognisesEmbeddedPicturesAndAWordDirectory) {
    // In a text the length stands 4 bytes before the hit and counts from its own start: 100 + 8092
    // = 8192. In slides it stands 4 bytes after the hit and counts from behind itself: 104 + 8088
    // = 8192. The expected end is the block of offset 8192, 16, so an edge of 16 still asks for
    // more blocks.
    const Bytes picture = patched(patched({}, 100, u32le(8192 - 100)), 8190, "\xFF\xD9");
    const Bytes png = patched(picture, 8188, "\xAE\x42\x60\x82");
    const Placing word{.label = KeywordLabel::kWordEmbed, .hitOffset = 104};
    const Placing slides{.label = KeywordLabel::kPowerPointEmbed, .hitOffset = 96};

    // The name takes 19 * 2 = 38 bytes. The last case changes byte 47 of this block, so the zeros
    // behind the name matter too.
    Bytes directory = patched({}, 512, utf16("\5SummaryInformation"));
    put(directory, 1024, joined({u32le(1), u32le(0xFFFFFFFE), Bytes(24, 0xFF)}));
    put(directory, 1536, joined({u32be(0x0100FEFF), u32be(0x030A0000), u32be(0xFFFFFFFF), u32be(0x06090200)}));
    const Placing root{.label = KeywordLabel::kRootEntry};

    expectCarves(
        SequentialCarverMsOffice(),
        {{"a JPEG in a text", picture, {EndFound, 16}, word},
         {"a PNG in slides", patched(png, 100, u32le(8192 - 104)), {EndFound, 16}, slides},
         {"another ending", patched(picture, 8191, "x"), {Stop, 0}, word},
         {"a negative length", patched(picture, 100, u32le(-4)), {Stop, 0}, word},
         {"no length at all", Bytes(8), {Stop, 0}, {.label = word.label, .hitOffset = 4}},
         {"no room for the length", picture, {Stop, 0}, {.label = word.label, .hitOffset = 2}},
         {"beyond the edge", picture, {NeedMoreBlocks, 0}, {.edge = 16, .label = word.label, .hitOffset = 104}},
         {"a directory", directory, {EndFound, 4}, root},
         {"a directory in one block", directory, {EndFound, 0}, {.blockSize = 4096, .label = root.label}},
         {"another directory", patched(directory, 512 + 47, "x"), {Stop, 0}, root}});
}

/// Blocks of letters with some markup written over them.
Bytes page(std::initializer_list<std::pair<size_t, std::string_view>> markup) {
    // Without markup the page has no angle bracket at all, so the brackets in a case are the only
    // ones the carver meets.
    Bytes text(8 * 512, 'x');
    for (const auto& [offset, piece] : markup) put(text, offset, bytesOf(piece));
    return text;
}

// A tag may open at most 100 bytes before the block's end and close within the first 100 of the
// next: 412 and 611 pass, 411 and 612 do not. In "<a hr<b>" the second "<" is byte 512, so the
// next block opens a tag before it closes one.
TEST(HtmlCarver, GoesOnWhileBlocksEndInsideTags) {
    expectCarves(SequentialCarverHtml(),
                 {{"two tags across block ends", page({{507, "<a href=x>"}, {1020, "<span>"}}), {Stop, 2}},
                  {"a closed tag", page({{505, "<b>"}, {515, ">"}}), {Stop, 0}},
                  {"a new tag in the next block", page({{507, "<a hr<b>"}}), {Stop, 0}},
                  {"the opening as far as may be", page({{412, "<"}, {611, ">"}}), {Stop, 1}},
                  {"the opening too far", page({{411, "<"}, {515, ">"}}), {Stop, 0}},
                  {"the closing too far", page({{500, "<"}, {612, ">"}}), {Stop, 0}},
                  {"at the edge", page({{507, "<a href=x>"}, {1020, "<span>"}}), {NeedMoreBlocks, 1}, {.edge = 2}}});
}

// The answer is the next block even when the element closes later, as at 1100 in block 2. The
// "</p>" at 2045 is too late: its last byte, 2048, is already in block 4. An anchor must close
// within the first 200 bytes of the next block: from 708 the tag ends at byte 711, from 709 at
// 712.
TEST(HtmlCarver, TakesTheNextBlockForAnElementThatClosesLater) {
    const Placing paragraph{.label = KeywordLabel::kHtmlParagraph, .hitOffset = 10};
    const Placing anchor{.label = KeywordLabel::kHtmlAnchor, .hitOffset = 10};
    expectCarves(
        SequentialCarverHtml(),
        {{"two blocks on", page({{10, "<p>"}, {1100, "</P>"}}), {EndFound, 1}, paragraph},
         {"in the same block", page({{10, "<p>"}, {100, "</p>"}, {600, "</p>"}}), {Stop, 0}, paragraph},
         {"too late", page({{10, "<p>"}, {2045, "</p>"}}), {Stop, 0}, paragraph},
         {"inline tags", page({{10, "<p><em>a</em><IMG/>"}, {600, "</p>"}}), {EndFound, 1}, paragraph},
         {"another tag", page({{10, "<p><div>"}, {600, "</p>"}}), {Stop, 0}, paragraph},
         {"binary data", page({{10, "<p>\x80"}, {600, "</p>"}}), {Stop, 0}, paragraph},
         {"an anchor", page({{10, "<a href=x>"}, {708, "</a>"}}), {EndFound, 1}, anchor},
         {"an anchor that closes too late", page({{10, "<a href=x>"}, {709, "</a>"}}), {Stop, 0}, anchor},
         {"at the edge", page({}), {NeedMoreBlocks, 0}, {.edge = 1, .label = anchor.label}},
         {"at the medium's end", page({}), {Failure, 0}, {.edge = 1, .moreToLoad = false, .label = anchor.label}}});
}

}  // namespace
}  // namespace Reassembly::test

/*
 * Checks the rules by which a pass turns blocks into headers, footers and fragments and sorts them
 * into bins. Each case lists a few blocks and the records expected from them as text.
 * expectRecords builds the medium, runs one pass with the small pattern set below and compares
 * what describeRecords writes. The test functions group the cases by rule.
 */
#include <gmock/gmock.h>

#include "carving/collation/Runs.h"
#include "support/Collation.h"

// The rules of a pass, on a few blocks and with signatures of their own.

namespace Reassembly::test {
namespace {

using namespace std::string_literals;

constexpr size_t kBlock = 512;

// Offsets are hexadecimal and count from the start of the block. 200 is 512, the first byte of the
// next block, and 262 is 610, which is 98 bytes into it.
constexpr std::string_view kPatterns = R"(
RTF:(H,[000]HEAD#[008]more):(H,[000]LONG#[200]tail):(H,[000]FAR#[262]tail)
ZIP:(H,[000]ZIP):(F,ZIPEND)
EMAIL:(H,[000]MAIL):(K,WORD)
PNG:(H,[000]PNG)
GIF:(H,[000]GIF):(F,GIFEND)
JPEG:(H,[000]\xFF\xD8):(F,\xFF\xD9):(K,\xFF\xDB,_jpeg_marker_)
HTML:(H,[000]<html):(K,<p>,_<p>_html_marker_)
)";

/// A block of `fill` with `text` at `offset`.
Bytes block(std::string_view text = {}, size_t offset = 0, uint8_t fill = 1) {
    Bytes bytes(kBlock, fill);
    put(bytes, offset, bytesOf(text));
    return bytes;
}

// The text must fit the block. Its last byte is the block's last, so a word, tag or marker can go
// on in the next block.
Bytes blockEndingIn(std::string_view text, uint8_t fill = 1) {
    return block(text, kBlock - text.size(), fill);
}

std::string repeated(const std::string& text, size_t count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

Bytes zeros() {
    return Bytes(kBlock);
}

/// As good as noise, but with every FF stuffed.
Bytes jpegData(uint8_t byteValues = 255) {
    Bytes bytes = noise(kBlock);
    // The sum wraps at 256, so 255 values cover all bytes but 127. With 100 values the bytes stay
    // within 128 to 227, which makes the data look less compressed.
    for (uint8_t& byte : bytes) byte = 128 + byte % byteValues;
    std::ranges::replace(bytes, 0xFF, 0xFE);
    // In JPEG data an FF is followed by a zero, so this single pair keeps the block credible.
    put(bytes, 100, bytesOf("\xFF\0"s));
    return bytes;
}

struct PassCase {
    const char* what;
    std::vector<Bytes> blocks;
    // "H1-2:10" is a header on blocks 1 and 2 in the RTF bin. The other types are 8 EMAIL, 11
    // JPEG, 12 ZIP, 16 GIF, 19 HTML and 26 PNG, with 44 for what nothing claimed. A record without
    // a type is in no bin.
    std::string expected;  ///< Each record's blocks, with H or F for a header or footer, then the types of its bins.
    BlockNumber firstBlock = 0;
};

std::string describeRecords(const CollationEngine& engine) {
    std::string text;
    for (const Fragment* record : engine.records()) {
        const io::BlockRange blocks = record->blockRange();
        text += concatenate(text.empty() ? "" : " ", record->isHeader() ? "H" : "", record->isFooter() ? "F" : "",
                            blocks.first(), blocks.length() > 1 ? concatenate('-', blocks.last()) : "");
        for (const Bin* bin : engine.bins()) {
            const BlockNumber id = record->id();
            // A record can be in several bins, and each adds its type, as in "2:11:12".
            if (bin->headers().findById(id) || bin->fragments().findById(id) || bin->footers().findById(id)) {
                text += concatenate(':', bin->type());
            }
        }
    }
    return text;
}

void expectRecords(const std::vector<PassCase>& cases) {
    const DataCopy data;
    data.write("test.txt", kPatterns);
    data.write("collation.lst", "[keyword] test.txt [dictionary] english.txt [oscar] models/classes.txt");
    // Lets the footer cases work with 100 bytes of slack, where 60 zeros are just enough and 59
    // are too few.
    data.addDirective("footer_zero_percentage:60");

    for (const auto& [what, blocks, expected, firstBlock] : cases) {
        Bytes medium(firstBlock * kBlock);
        for (const Bytes& bytes : blocks) append(medium, bytes);
        // The blocks before the first one are there to give the right numbers but are left out of
        // the plan.
        const io::BlockLayout plan{{firstBlock, firstBlock + std::ssize(blocks) - 1}};
        Collation collation(medium, {.chunkBlocks = 2, .plan = plan, .dataFolder = data.path()});
        ASSERT_TRUE(collation.pass()) << what;
        EXPECT_EQ(describeRecords(collation.engine), expected) << what;
    }
}

// A part may lie in the next block, even across two chunks, but not as far in as 98 bytes. An
// accepted header ends the search of its block, so the ZIPEND and WORD behind it count for
// nothing. A GIF that its carver refuses leaves no record, and the block after it goes to the bin
// still open.
TEST(CollationPass, AHeaderNeedsAllItsPartsInPlace) {
    expectRecords({
        {"all parts", {block("HEAD....more")}, "H0:10"},
        {"a part differs", {block("HEAD....less")}, "0:44"},
        {"not at its offset", {block("HEAD....more", 1)}, "0:44"},
        {"a part in the next block", {block("LONG"), block("tail")}, "H0-1:10"},
        {"the same in another chunk", {zeros(), block("LONG"), block("tail")}, "0:10 H1-2:10"},
        {"the same far into the medium", {block("LONG"), block("tail")}, "H40-41:10", 40},
        {"a part beyond the look-ahead", {block("FAR"), block("tail", 0x62)}, "0:44 1:44"},
        {"it ends the block's hits", {block("HEAD....more ZIPEND WORD")}, "H0:10"},
        {"a JPEG's in mid-block", {block("\xFF\xD8", 9)}, "0:11"},
        {"a carver refuses, right after a header", {block("HEAD....more"), block("GIF"), block()}, "H0:10 2:10"},
    });
}

TEST(CollationPass, AJpegOrGifFooterNeedsCredibleSlack) {
    // Always leaves 100 bytes after the footer, so the zero count is also the percentage. A JPEG
    // footer with too few zeros still passes if no marker follows, while a GIF footer does not.
    const auto withSlack = [](const std::string& footer, size_t zeroCount, const std::string& rest) {
        return blockEndingIn(footer + std::string(zeroCount, '\0') + rest +
                             std::string(100 - zeroCount - rest.size(), 1));
    };
    expectRecords({
        {"enough zeros", {withSlack("\xFF\xD9", 60, "\xFF\xE1")}, "F0:11"},
        {"too few, and a marker", {withSlack("\xFF\xD9", 59, "\xFF\xE1")}, "0:44"},
        {"too few, but no marker", {withSlack("\xFF\xD9", 0, "")}, "F0:11"},
        {"too few after a GIF's", {withSlack("GIFEND", 59, "")}, "0:44"},
        {"nothing follows", {blockEndingIn("GIFEND"), block()}, "F0:16 1:44"},
        {"split by the block's end", {blockEndingIn("\xFF"), block("\xD9", 0, 0)}, "F0-1:11"},
        {"in the look-ahead", {block(), block("ZIPEND", 1)}, "0:44 F1:12"},
        {"it comes before a keyword", {block("WORD ZIPEND")}, "F0:12"},
    });
}

TEST(CollationPass, AKeywordIsCheckedByItsLabel) {
    // The length 0200 is 512 and counts from its own first byte at offset 10. It leads to 522,
    // which is offset 10 of the next block, where nextSegment has its marker.
    const Bytes segment = block("\xFF\xDB\x02\x00"s, 8);
    const Bytes nextSegment = block("\xFF\xC0\x00\x11"s, 10);
    expectRecords({
        {"no label", {block("WORD", 5)}, "0:8"},
        {"a chain of segments", {segment, nextSegment}, "0-1:11"},
        {"the same far into the medium", {segment, nextSegment}, "40-41:11", 40},
        {"a length that leads nowhere", {segment, block()}, "0:44 1:44"},
        {"a length that leaves the window", {segment}, "0:44"},
        {"the last of a block full",
         {blockEndingIn(repeated("\xFF\xDB\x00\x02"s, 60) + "\xFF\xDB\x00\x0D\x01"s), nextSegment},
         "0-1:11"},
        {"a tag in text", {block("<p>a</p>", 5, 'x')}, "0:19"},
        {"a tag in binary data", {block("<p>", 5)}, "0:44"},
    });
}

// A word or tag split by a block's end joins the two blocks: " ho" and "use." become one run,
// which takes the type of a keyword or header before it. An image header does not join. A block of
// zeros with one other byte at its end is not part of the zero run.
TEST(CollationPass, RunsFollowWordsTagsAndZeros) {
    expectRecords({
        {"zeros", {block(), zeros(), zeros(), zeros(), block("x", 511, 0)}, "0:44 1-3:44 4:44"},
        {"a word", {blockEndingIn(" ho"), block("use."), block()}, "0-1:44 2:44"},
        {"a word after a keyword", {blockEndingIn("WORD ho"), block("use.")}, "0-1:8"},
        {"a word after a header", {block("MAIL" + std::string(505, 1) + " ho"), block("use.")}, "H0-1:8"},
        {"but not after an image's", {block("PNG" + std::string(506, 1) + " ho"), block("use.")}, "H0:26 1:26"},
        {"a tag", {blockEndingIn("<p>{<b", 'x'), block("r>", 0, 'x')}, "0-1:19"},
    });
}

// The FF 01 in the foreign block cannot be JPEG data, so that block goes to ZIP alone. Text goes
// to both text bins but not to PNG. Otherwise the bin with the most similar bytes gets the block:
// 200 joins the MAIL filled with 200. At equal distance MAIL wins, although the PNG header comes
// first.
TEST(CollationPass, AnUnclaimedRunGoesToTheOpenBinsThatItFits) {
    const Bytes jpeg = block("\xFF\xD8");
    Bytes foreign = jpegData();
    put(foreign, 200, bytesOf("\xFF\x01"));
    // These four bytes repeated fill one block. It goes to the JPEG bin although its header comes
    // two blocks later, and although the PNG between them is filled with 28 as well.
    const Bytes flatJpeg = bytesOf(repeated("\x28\xA2\x8A\0"s, kBlock / 4));

    expectRecords({
        {"no bin is open", {jpegData(), prose(kBlock)}, "0 1:44"},
        {"compressed", {jpeg, block("ZIP"), jpegData(), foreign}, "H0:11 H1:12 2:11:12 3:12"},
        {"less so", {jpeg, block("ZIP"), jpegData(100)}, "H0:11 H1:12 2:11"},
        {"flat JPEG data, before its header", {flatJpeg, block("PNG", 0, 0x28), jpeg}, "0:11 H1:26 H2:11"},
        {"text", {block("MAIL"), block("<html"), block("PNG"), prose(kBlock)}, "H0:8 H1:19 H2:26 3:8:19"},
        {"nearest bin", {block("MAIL", 0, 200), block("PNG", 0, 2), block("", 0, 200)}, "H0:8 H1:26 2:8"},
        {"equally near", {block("PNG", 0, 3), block("MAIL", 0, 3), block("", 0, 2)}, "H0:26 H1:8 2:8"},
    });
}

}  // namespace
}  // namespace Reassembly::test

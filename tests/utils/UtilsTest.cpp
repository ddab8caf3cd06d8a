/*
 * Pins down the edge cases of the byte readers, the checksum and the string conversions: reads
 * beyond the end, input that is not valid text, and null.
 */
#include <gtest/gtest.h>

#include "support/Bytes.h"
#include "utils/ByteCursor.h"
#include "utils/Crc32.h"
#include "utils/Unicode.h"
#include "utils/zq_strings.h"

namespace Reassembly {
namespace {

TEST(ByteReading, NeverPassesTheEnd) {
    const test::Bytes bytes{0x01, 0x02, 0xFE, 0xFF};
    const ByteView view(bytes);
    EXPECT_EQ(view.u32le(0), 0xFFFE0201u);
    EXPECT_EQ(view.u16be(1), 0x02FE);
    EXPECT_EQ(view.u16le(3), 0);
    // 2 + UINT64_MAX wraps around to 1, so a check that added the two would wrongly say yes.
    EXPECT_FALSE(view.has(2, UINT64_MAX));
    EXPECT_TRUE(view.slice(UINT64_MAX, 2).empty());

    ByteCursor cursor(view);
    EXPECT_EQ(cursor.u16be(), 0x0102);
    EXPECT_EQ(cursor.u32le(), std::nullopt);
    // The failed read of four bytes has not moved the cursor: FE FF are still there, and
    // little-endian they are -2.
    EXPECT_EQ(cursor.signedLe(2), -2);
    EXPECT_TRUE(cursor.atEnd());
}

TEST(Crc32, GivesTheStandardCheckValuesWholeOrInPieces) {
    EXPECT_EQ(crc32({}), 0u);
    EXPECT_EQ(crc32(test::bytesOf("123456789")), 0xCBF43926u);
    // The result for the first piece is passed in for the second, which gives the checksum of
    // IEND.
    EXPECT_EQ(crc32(test::bytesOf("ND"), crc32(test::bytesOf("IE"))), 0xAE426082u);
}

TEST(Unicode, KeepsEveryCharacterAndMendsWhatIsNone) {
    EXPECT_EQ(toUtf8(u"aé写😀"), "aé写😀");
    EXPECT_EQ(toUtf16("aé写😀"), u"aé写😀");
    EXPECT_EQ(toUtf8(std::u16string{0xD800, u'a'}), "\uFFFDa");
    // Bytes that are not valid UTF-8 each become the character of the same value, so none is lost.
    EXPECT_EQ(toUtf16("\xE9t\xC0\x80\xED\xA0\x80\xE5\x86"), u"\xE9t\xC0\x80\xED\xA0\x80\xE5\x86");
}

TEST(ZqStrings, ConvertUnitForUnit) {
    EXPECT_EQ(zq_strings::toWideBuffer(""), nullptr);
    // The byte is widened with its sign, so E9 becomes FFE9.
    EXPECT_EQ(std::u16string(zq_strings::toWideBuffer("A\xE9").get()), u"A\uFFE9");
    // Only the low byte of each unit is kept: 0142 becomes 42.
    EXPECT_EQ(zq_strings::toNarrow(u"A\u00E9\u0142"), "A\xE9\x42");
    EXPECT_EQ(zq_strings::toNarrow(nullptr), "");
}

}  // namespace
}  // namespace Reassembly

/*
 * Checks how written patterns become records and how the search finds them in bytes. PatternReader
 * turns lines into records, which then go to PatternMgmt for lookup by id or to the search
 * automaton. The automaton's hits are compared, order included, with those of a brute-force search
 * over random words.
 */
#include <gmock/gmock.h>

#include <random>

#include "carving/classify/PatternMgmt.h"
#include "carving/classify/PatternReader.h"
#include "carving/classify/SearchMgmt.h"
#include "support/Bytes.h"

namespace Reassembly {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

TEST(PatternReader, ReadsPartsWithTheirOffsetsAndEscapes) {
    // Offsets are hexadecimal, so [010] is 16 and [00a] is 10, and the bad digit in [0G1] still
    // leaves 1. A doubled backslash becomes one, while unknown escapes stay as written. Empty
    // parts vanish even with an offset, a sixth part is dropped, and 150 bytes are cut to 100.
    const std::pair<std::string, std::vector<PatternPart>> cases[] = {
        {R"([010]\x4A\x00#[00a]b)", {{"J\0"s, 16}, {"b", 10}}},
        {"[0G1]a", {{"a", 1}}},
        {R"(\n\r\t\\\q\xZZ\)", {{"\n\r\t\\\\q\\xZZ\\", {}}}},
        {"1##2#[000]#3#4#5#6", {{"1", {}}, {"2", {}}, {"3", {}}, {"4", {}}, {"5", {}}}},
        {std::string(150, 'a'), {{std::string(100, 'a'), {}}}},
    };
    for (const auto& [written, parts] : cases) {
        PatternReader reader;
        reader.parseLine("PNG:(H," + written + ",label)");
        EXPECT_EQ(reader.records().at(0).parts, parts) << written;
    }
}

// Ids run on across lines: "start" is 0, "z" is 1 and "k" is 2, since the entry with the small h
// takes none. Parts count from 1, so part 2 of id 0 is "bc" at offset 2.
TEST(PatternMgmt, AnswersByTheIdsInReadingOrder) {
    PatternReader reader;
    reader.parseLine("jpeg:(H,a#[002]bc,start):(h,x,skipped):(F,z)");
    reader.parseLine("JPG:(K,k,word)");
    const PatternMgmt patterns(reader.records());

    EXPECT_EQ(patterns.fileType(0), FileType::Jpeg);
    EXPECT_EQ(patterns.label(0), "start");
    EXPECT_EQ(patterns.partOffset(0, 2), 2u);
    EXPECT_EQ(patterns.partLength(0, 2), 2u);
    EXPECT_EQ(patterns.partBytes(1, 1), "z");
    EXPECT_EQ(patterns.fileType(2), FileType::Unknown);
    EXPECT_EQ(patterns.partCount(3), -1);
    EXPECT_EQ(PatternMgmt::binIndex(FileType::Mrw), FileType::Unknown);
    EXPECT_EQ(PatternMgmt::binIndex(FileType::Db), FileType::Db);
}

/// By end, then the shorter first, then by id.
std::vector<PatternMatch> searchNaively(const std::vector<PatternRecord>& records, std::string_view text) {
    std::vector<PatternMatch> hits;
    for (size_t end = 1; end <= text.size(); ++end) {
        // The start moves down from the end, which yields lengths 1 to 7 in rising order. The
        // words tested have at most 5 letters.
        for (size_t start = end; start-- > 0 && end - start < 8;) {
            for (const PatternRecord& record : records) {
                if (record.parts[0].bytes != text.substr(start, end - start)) continue;
                hits.push_back({record.kind, record.id, static_cast<uint32_t>(start)});
            }
        }
    }
    return hits;
}

TEST(SearchMgmt, FindsWhatANaiveSearchFindsInTheSameOrder) {
    std::mt19937 random(1);
    const auto word = [&](size_t length, unsigned letters) {
        std::string text;
        while (text.size() < length) text += static_cast<char>('a' + random() % letters);
        return text;
    };
    for (int round = 0; round < 100; ++round) {
        PatternReader reader;
        // Six short words over three letters often repeat or end in one another, so many hits
        // share an end and their order is put to the test.
        for (int i = 0; i < 6; ++i) reader.parseLine("BMP:(K," + word(1 + round % 2 + random() % 4, 3) + ")");
        SearchMgmt search;
        ASSERT_TRUE(search.init(reader.records()));

        const std::string text = word(random() % 300, 3 + round % 9);
        std::vector<PatternMatch> hits;
        search.search(test::bytesOf(text), hits);
        ASSERT_EQ(hits, searchNaively(reader.records(), text)) << text;
    }
}

TEST(SearchAutomaton, IgnoresCaseOnlyWhenAskedAndRefusesTooManyStates) {
    PatternReader reader;
    reader.parseLine("HTML:(K,<Body>):(K)");
    std::vector<PatternMatch> hits;
    // Both searches add to the same hits. A match here would start at 2, so the single hit at 0
    // comes from the search that ignores case.
    buildSearchAutomaton(reader.records())->searchAutomaton(test::bytesOf("a <bODY>"), hits);
    buildSearchAutomaton(reader.records(), LetterCase::Ignored)->searchAutomaton(test::bytesOf("<bODY>"), hits);
    EXPECT_THAT(hits, ElementsAre(PatternMatch{PatternKind::Keyword, 0, 0}));

    // The number in front keeps the runs of x, 67,900 bytes in all, from being shared as a common
    // prefix.
    for (int i = 0; i < 700; ++i) reader.parseLine("BMP:(K," + std::to_string(i) + std::string(97, 'x') + ")");
    EXPECT_FALSE(SearchMgmt().init(reader.records()));
}

}  // namespace
}  // namespace Reassembly

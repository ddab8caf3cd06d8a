#include <gtest/gtest.h>

#include <numeric>

#include "carving/classify/Dictionary.h"
#include "carving/classify/HeuristicsMgmt.h"
#include "carving/classify/OSCAR.h"
#include "carving/config/ConfigurationDirectives.h"
#include "support/Bytes.h"
#include "support/DiagnosticCapture.h"
#include "support/TempDir.h"

namespace Reassembly {
namespace {

using test::Bytes;

Histogram count(const Bytes& bytes) {
    return HeuristicsMgmt::computeHistogram(bytes);
}

TEST(Heuristics, EntropyAndDistance) {
    Bytes everyValueTwice(512);
    std::iota(everyValueTwice.begin(), everyValueTwice.end(), 0);
    EXPECT_NEAR(HeuristicsMgmt::entropy(count(everyValueTwice)), 8, 1e-12);
    EXPECT_EQ(HeuristicsMgmt::entropy(count(Bytes(512, 7))), 0);
    EXPECT_EQ(HeuristicsMgmt::histogramDistance(count(everyValueTwice), count(everyValueTwice), 512), 0);
    EXPECT_EQ(HeuristicsMgmt::histogramDistance(count(Bytes(512)), count(Bytes(1536)), 512), 2);
}

TEST(Heuristics, SharesAreWholePercentsAndMustExceedTheirLimit) {
    ConfigurationDirectives directives;
    directives.setValue("msofficedoc_zero_limit", "90");
    directives.setValue("msofficedoc_lang_limit", "80");
    HeuristicsMgmt heuristics;
    heuristics.loadLimits(directives);

    EXPECT_FALSE(heuristics.isZeroBlock({462, 50}));
    EXPECT_TRUE(heuristics.isZeroBlock({466, 46}));
    EXPECT_TRUE(heuristics.isLanguageBlock(count(test::prose(512))));
    EXPECT_FALSE(heuristics.isLanguageBlock(count(test::bytesOf("x=12;34;56"))));
    EXPECT_TRUE(heuristics.isTextBlock(count(test::bytesOf("x=12;34;56"))));
    EXPECT_FALSE(heuristics.isTextBlock(count(test::noise(512))));
}

TEST(Heuristics, JpegDataIsKnownByWhatFollowsItsFFs) {
    const auto isData = [](const Bytes& bytes) { return HeuristicsMgmt::isJpegEntropyData(bytes, count(bytes)); };
    EXPECT_TRUE(isData({1, 0xFF, 0, 0xFF, 0xD7, 0xFF}));
    EXPECT_FALSE(isData({1, 0xFF, 0, 0xFF, 1}));

    const auto endsThere = [](size_t offset, uint8_t code) {
        Bytes block(200, 1);
        test::put(block, 98, Bytes{0xFF, 0xD9});
        test::put(block, offset, Bytes{0xFF, code});
        return HeuristicsMgmt::isJpegStuffedBlock(block, 100, count(block));
    };
    EXPECT_FALSE(endsThere(50, 0x01));
    EXPECT_TRUE(endsThere(100, 0xD8));
    EXPECT_FALSE(endsThere(150, 0xE1));
    EXPECT_TRUE(endsThere(150, 0x01));
}

TEST(Heuristics, AnAllocationTableContinuesItsChains) {
    Bytes table;
    for (const uint32_t entry : {1u, 2u, 3u, 0xFFFFFFFEu, 5u}) test::appendField(table, entry, 4, ByteOrder::Little);
    EXPECT_TRUE(HeuristicsMgmt::isFatTable(table));
    EXPECT_FALSE(HeuristicsMgmt::isFatTable(test::noise(512)));
}

struct ClassifierFiles : testing::Test {
    static void writeModel(const std::string& path, const std::string& mean, int deviations = 256) {
        const auto repeat = [](const std::string& value, int times) {
            std::string text;
            while (times-- > 0) text += value + "\r\n";
            return test::bytesOf(text);
        };
        test::writeFile(path + ".mn", repeat(mean, 300));
        test::writeFile(path + ".std", repeat("1", deviations));
    }

    test::TempDir folder;
    test::CurrentDirectory inFolder{folder.path()};
    test::DiagnosticCapture log;
};

TEST_F(ClassifierFiles, TheNearestEnabledClassWins) {
    writeModel("one", "1");
    writeModel("two", "2");
    writeModel("five", "5");
    test::writeFile("db", test::bytesOf("rtf:roc:one\nhtml:pdf:five\nmail:pdf:two\n"));
    OSCARDb database;
    ASSERT_TRUE(database.load("db"));
    OSCAR oscar;
    oscar.init(database);

    Histogram histogram;
    histogram.fill(1);
    EXPECT_EQ(oscar.classify(histogram, [](FileType) { return true; }), "mail");
    EXPECT_EQ(oscar.classify(histogram, [](FileType type) { return type != FileType::Eml; }), "html");
    histogram.fill(100);
    EXPECT_EQ(oscar.classify(histogram, [](FileType) { return true; }), "");
}

TEST_F(ClassifierFiles, ABadClassEndsTheLoadAtItsLine) {
    writeModel("good", "1");
    writeModel("short", "1", 255);
    writeModel("word", "one");
    const std::string invalid = "_ERROR_ Invalid configuration directive at line no. 2\n";
    const std::pair<std::string, std::string> cases[] = {
        {"short", invalid},
        {"word", "_ERROR_ double cast exceptiona in OSCARDb\n" + invalid},
        {"absent", "_ERROR_ Cannot open bin-specific mean data absent.mn\n" + invalid},
        {"a.b", "_ERROR_ in oscar configuration file at line no. 2\n"},
    };
    for (const auto& [path, message] : cases) {
        const test::DiagnosticCapture lines;
        test::writeFile("db", test::bytesOf("html:pdf:good\nmail:pdf:" + path + "\nrtf:pdf:good\n"));
        OSCARDb database;
        EXPECT_FALSE(database.load("db"));
        EXPECT_EQ(database.models().size(), 1u);
        EXPECT_EQ(lines.text(), message);
    }
}

TEST_F(ClassifierFiles, DictionaryWordsStayAsWritten) {
    test::writeFile("words", test::bytesOf("river, Garden\r\n\thouse"));
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.load("words"));
    EXPECT_TRUE(dictionary.contains("river") && dictionary.contains("house"));
    EXPECT_FALSE(dictionary.contains("garden"));
}

}  // namespace
}  // namespace Reassembly

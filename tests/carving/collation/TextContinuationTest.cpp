/*
 * Runs tables of borders through wordContinues and htmlTagContinues; a border is the text before
 * and after a cut, with the answer expected for it.
 */
#include <gtest/gtest.h>

#include "carving/collation/TextContinuation.h"
#include "support/Bytes.h"

namespace Reassembly::test {
namespace {

using namespace std::string_literals;

struct Border {
    std::string before, after;
    bool continues;
};

TEST(TextContinuation, FollowsAWordOfTheDictionary) {
    Dictionary english;
    ASSERT_TRUE(english.load(CORVANE_DATA_DIR "/english.txt"));
    // "ho" and "use. It" meet in "house", which the dictionary knows, while "xse" makes no word. A
    // bare "use" fails because nothing shows where the word ends. The s suffix keeps the two zero
    // bytes, at which a plain literal would be cut off.
    const Border cases[] = {
        {"the Ho", "use. It", true},     {"the ho", "use? It", true},
        {"the ho", "use; it", false},    {"the ho", "xse. It", false},
        {"in t", "he house", false},     {"the house", " is", true},
        {"the house", "? It", false},    {"the house,", " and", true},
        {"in the ", "house is", true},   {"the end.", "\r\nHouse ", true},
        {"the end.", " house ", true},   {"the end.", "   house ", false},
        {"the end#", "house is", false}, {"zero\0\0"s, "house is", false},
        {"the ho", "use", false},        {"the ho", "", false},
    };
    for (const auto& [before, after, continues] : cases) {
        EXPECT_EQ(wordContinues(bytesOf(before), bytesOf(after), english), continues) << before << '|' << after;
    }
}

TEST(TextContinuation, FollowsAShortTag) {
    // Puts the bracket 100 bytes from the border, too far for a tag, once on each side.
    const std::string far(100, 'x');
    const Border cases[] = {
        {"<p>a <a hr", "ef=x>b<", true}, {"<p>a", "b>", false},    {"<p>a <", "b <i>", false},
        {"<" + far, "a>", false},        {"<a", far + ">", false}, {"<a", "", false},
    };
    for (const auto& [before, after, continues] : cases) {
        EXPECT_EQ(htmlTagContinues(bytesOf(before), bytesOf(after)), continues) << before << '|' << after;
    }
}

}  // namespace
}  // namespace Reassembly::test

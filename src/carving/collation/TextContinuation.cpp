/*
 * Judges from the bytes on both sides of a block border whether text runs across it. Both tests
 * look only at a short piece on each side. The word test joins the letters at the border and looks
 * them up in the dictionary; the tag test compares the angle brackets nearest to the border.
 */
#include "carving/collation/TextContinuation.h"

#include <algorithm>
#include <array>

namespace Reassembly {
namespace {

using namespace std::string_view_literals;

constexpr size_t kLongestHalf = 20;
constexpr size_t kShortestWord = 4;
constexpr size_t kLongestTagHalf = 100;
constexpr std::string_view kWordEnders = " !,.?";

enum class CharacterClass : uint8_t { Other, Separator, Letter };
using EnglishTable = std::array<CharacterClass, 256>;

constexpr EnglishTable createEnglishTable() {
    EnglishTable table{};
    for (const char separator : "\0\n\r !\"(),.;"sv) table[separator] = CharacterClass::Separator;
    for (int i = 0; i < 26; ++i) table['a' + i] = table['A' + i] = CharacterClass::Letter;
    return table;
}

constexpr EnglishTable kEnglishTable = createEnglishTable();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
bool isLetter(char character) {
    return kEnglishTable[static_cast<uint8_t>(character)] == CharacterClass::Letter;
}

bool isSeparator(char character) {
    return kEnglishTable[static_cast<uint8_t>(character)] == CharacterClass::Separator;
}

std::string_view lastOf(std::string_view text, size_t most) {
    return text.substr(text.size() - std::min(most, text.size()));
}

std::string_view trailingLetters(std::string_view text) {
    text = lastOf(text, kLongestHalf);
    return lastOf(text, std::find_if_not(text.rbegin(), text.rend(), isLetter) - text.rbegin());
}

std::string_view leadingLetters(std::string_view text) {
    text = text.substr(0, kLongestHalf);
    return text.substr(0, std::ranges::find_if_not(text, isLetter) - text.begin());
}

// Expects letters only: setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves lower case
// alone, but would alter other characters.
bool isKnownWord(std::string_view head, std::string_view tail, const Dictionary& dictionary) {
    constexpr char kLowerCaseBit = 0x20;
    if (head.size() + tail.size() < kShortestWord) return false;
    std::string word = std::string(head).append(tail);
    for (char& letter : word) letter |= kLowerCaseBit;
    return dictionary.contains(word);
}

}  // namespace

bool wordContinues(ByteView block, ByteView next, const Dictionary& dictionary) {
    std::string_view before = block.text();
    std::string_view after = next.text();
    if (before.ends_with(',')) before.remove_suffix(1);
    // The code below reads the last but one byte of the block and the second of the next.
    if (before.size() < 2 || after.size() < 2) return false;

    const std::string_view head = trailingLetters(before);
    if (head.empty()) {
        // The block ends between words, so the first word of the next one decides. Two separators may precede it.
        if (!isSeparator(before.back()) || before[before.size() - 2] == '\0') return false;
        if (isSeparator(after[0])) after.remove_prefix(isSeparator(after[1]) ? 2 : 1);
    }

    const std::string_view tail = leadingLetters(after);
    // Without a tail the head must be a whole word, as in "word" before " next". A question mark
    // is refused here, being no separator, though it may end a word after a tail.
    if (tail.empty() && !after.empty() && !isSeparator(after[0])) return false;
    // For "carv" and "ing of" the tail is "ing" and the space ends it, so "carving" is looked up.
    const bool ends = tail.size() < after.size() && kWordEnders.find(after[tail.size()]) != std::string_view::npos;
    return ends && isKnownWord(head, tail, dictionary);
}

bool htmlTagContinues(ByteView block, ByteView next) {
    const std::string_view before = lastOf(block.text(), kLongestTagHalf);
    const std::string_view after = next.text().substr(0, kLongestTagHalf);
    // "<a hr" before "ef=x>" passes; "<b>x" does not, as its last bracket closes.
    const size_t lastBracket = before.find_last_of("<>");
    const size_t nextBracket = after.find_first_of("<>");
    return lastBracket != std::string_view::npos && before[lastBracket] == '<' &&
           nextBracket != std::string_view::npos && after[nextBracket] == '>';
}

}  // namespace Reassembly

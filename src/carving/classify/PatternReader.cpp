#include "carving/classify/PatternReader.h"

#include <charconv>

#include "carving/classify/PatternMgmt.h"
#include "carving/config/TextFile.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr size_t kLongestTypeName = 14;
constexpr size_t kLongestLabel = 24;
constexpr size_t kLongestPart = 100;

std::optional<PatternKind> kindOf(std::string_view letter) {
    if (letter == "H") return PatternKind::Header;
    if (letter == "F") return PatternKind::Footer;
    if (letter == "K") return PatternKind::Keyword;
    if (letter == "E") return PatternKind::Other;
    return std::nullopt;
}

/// A character that is no hexadecimal digit counts as 0.
uint32_t hexValue(std::string_view digits) {
    uint32_t value = 0;
    for (const char& character : digits) {
        uint32_t digit = 0;
        std::from_chars(&character, &character + 1, digit, 16);
        value = value * 16 + digit;
    }
    return value;
}

bool isHexByte(std::string_view digits) {
    return digits.size() == 2 && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::string unescape(std::string_view text) {
    constexpr std::string_view kLetters = "\\nrt";
    constexpr std::string_view kMeanings = "\\\n\r\t";

    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const char escaped = text[i] == '\\' && i + 1 < text.size() ? text[i + 1] : '\0';
        if (const size_t letter = kLetters.find(escaped); letter != std::string_view::npos) {
            bytes += kMeanings[letter];
            i += 1;
        } else if (escaped == 'x' && isHexByte(text.substr(i + 2, 2))) {
            bytes += static_cast<char>(hexValue(text.substr(i + 2, 2)));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

/// Takes an offset such as "[01A]" off the front of the text, if it has one.
std::optional<uint32_t> takeOffset(std::string_view& text) {
    constexpr size_t kDigits = 3;
    constexpr size_t kWithBrackets = kDigits + 2;
    if (text.size() < kWithBrackets || text[0] != '[' || text[kWithBrackets - 1] != ']') return std::nullopt;
    const uint32_t offset = hexValue(text.substr(1, kDigits));
    text.remove_prefix(kWithBrackets);
    return offset;
}

std::vector<PatternPart> parseParts(const std::string& patterns) {
    std::vector<PatternPart> parts;
    for (const std::string& written : splitAt(patterns, "#")) {
        std::string_view text = std::string_view(written).substr(0, kLongestPart);
        PatternPart part;
        part.offset = takeOffset(text);
        part.bytes = unescape(text);
        if (!part.bytes.empty() && parts.size() < PatternRecord::kMostParts) parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

bool PatternReader::load(const std::string& fileName) {
    const auto lines = readLines(fileName, Comments::FromDollar);
    if (!lines) {
        diagnose("Could not open pattern file ", fileName);
        return false;
    }
    for (const std::string& line : *lines) parseLine(line);
    return true;
}

void PatternReader::parseLine(const std::string& line) {
    const std::vector<std::string> fields = splitAt(line, ":");
    for (size_t i = 1; i < fields.size(); ++i) {
        enum Piece { Kind, Patterns, Label, PieceCount };
        std::vector<std::string> pieces = splitAt(fields[i], "(,)");
        pieces.resize(PieceCount);
        const auto kind = kindOf(pieces[Kind]);
        if (!kind) continue;

        const std::string typeName = fields[0].substr(0, kLongestTypeName);
        records_.push_back({.id = static_cast<PatternId>(records_.size()),
                            .typeName = typeName,
                            .fileType = PatternMgmt::fileTypeNamed(typeName),
                            .label = pieces[Label].substr(0, kLongestLabel),
                            .kind = *kind,
                            .parts = parseParts(pieces[Patterns])});
    }
}

}  // namespace Reassembly

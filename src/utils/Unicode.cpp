#include "utils/Unicode.h"

#include <bit>

namespace Reassembly {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

/// The lowest code point that needs 1, 2, 3 and 4 bytes.
constexpr char32_t kFirstOfLength[] = {0, 0x80, 0x800, kFirstSupplementary};

bool isIn(char32_t surrogates, char32_t unit) {
    return unit >= surrogates && unit < surrogates + 0x400;
}

bool isSurrogate(char32_t unit) {
    return isIn(kHighSurrogates, unit) || isIn(kLowSurrogates, unit);
}

void appendUtf8(std::string& out, char32_t point) {
    int following = 3;
    while (point < kFirstOfLength[following]) --following;
    const unsigned lead = following == 0 ? 0 : 0xFF80 >> following;
    out += static_cast<char>(lead | point >> (6 * following));
    while (following-- > 0) out += static_cast<char>(0x80 | (point >> (6 * following) & 0x3F));
}

struct Character {
    char32_t point;
    size_t length;
};

Character firstCharacter(std::string_view text) {
    const auto lead = static_cast<uint8_t>(text[0]);
    const Character latin1{lead, 1};
    const auto length = static_cast<size_t>(std::countl_one(lead));
    if (length < 2 || length > 4 || length > text.size()) return latin1;

    char32_t point = lead & (0x7F >> length);
    for (const char byte : text.substr(1, length - 1)) {
        if ((byte & 0xC0) != 0x80) return latin1;
        point = point << 6 | (byte & 0x3F);
    }
    if (point < kFirstOfLength[length - 1] || point > kLastCodePoint || isSurrogate(point)) return latin1;
    return {point, length};
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (isIn(kHighSurrogates, point) && i + 1 < text.size() && isIn(kLowSurrogates, text[i + 1])) {
            point = kFirstSupplementary + ((point - kHighSurrogates) << 10) + (text[++i] - kLowSurrogates);
        }
        appendUtf8(out, isSurrogate(point) ? kReplacement : point);
    }
    return out;
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    while (!text.empty()) {
        const auto [point, length] = firstCharacter(text);
        text.remove_prefix(length);
        if (point < kFirstSupplementary) {
            out += static_cast<char16_t>(point);
        } else {
            out += static_cast<char16_t>(kHighSurrogates + ((point - kFirstSupplementary) >> 10));
            out += static_cast<char16_t>(kLowSurrogates + (point & 0x3FF));
        }
    }
    return out;
}

std::u16string readUtf16(ByteView bytes, ByteOrder order) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) out[i] = bytes.u16(2 * i, order);
    return out;
}

std::string utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

}  // namespace Reassembly

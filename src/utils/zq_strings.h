#pragma once

#include <memory>
#include <string>
#include <string_view>

/// Unit-for-unit conversions that know no code page. They lose everything but ASCII: for paths, see Unicode.h.
namespace zq_strings {

/// Widens each byte with its sign, so 0x80 to 0xFF become U+FF80 to U+FFFF.
[[nodiscard]] std::u16string toWide(std::string_view text);

/// `toWide` in a zero-terminated buffer. Null for an empty text, or when there is no memory.
[[nodiscard]] std::unique_ptr<char16_t[]> toWideBuffer(std::string_view text);

/// The number of bytes, zeros included.
[[nodiscard]] int narrowLength(std::string_view text);

/// The low byte of each unit before the first U+0000. Null gives the empty string.
[[nodiscard]] std::string toNarrow(const char16_t* text);

}  // namespace zq_strings

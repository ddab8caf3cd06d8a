#pragma once

#include <string>
#include <string_view>

#include "utils/ByteView.h"

// Conversions that keep every character. Paths go through these, never through zq_strings.

namespace Reassembly {

/// A lone surrogate becomes U+FFFD.
[[nodiscard]] std::string toUtf8(std::u16string_view text);

/// A byte that is no part of a valid UTF-8 sequence is read as Latin-1, so any bytes give valid text.
[[nodiscard]] std::u16string toUtf16(std::string_view text);

/// The code units stored in `bytes`; an odd last byte is ignored.
[[nodiscard]] std::u16string readUtf16(ByteView bytes, ByteOrder order);

/// The code units as little-endian bytes.
[[nodiscard]] std::string utf16LeBytes(std::u16string_view text);

}  // namespace Reassembly

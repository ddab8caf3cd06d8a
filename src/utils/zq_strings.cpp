#include "utils/zq_strings.h"

#include <algorithm>
#include <new>

#include "utils/Diagnostics.h"

namespace zq_strings {
namespace {

char16_t widen(char byte) {
    return static_cast<char16_t>(static_cast<signed char>(byte));
}

}  // namespace

std::u16string toWide(std::string_view text) {
    std::u16string wide(text.size(), u'\0');
    std::ranges::transform(text, wide.begin(), widen);
    return wide;
}

std::unique_ptr<char16_t[]> toWideBuffer(std::string_view text) {
    if (text.empty()) return nullptr;
    std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[text.size() + 1]());
    if (!buffer) {
        Reassembly::diagnose("zq_strings:100: Unable to allocate memory!");
        return nullptr;
    }
    std::ranges::transform(text, buffer.get(), widen);
    return buffer;
}

int narrowLength(std::string_view text) {
    return static_cast<int>(text.size());
}

std::string toNarrow(const char16_t* text) {
    std::string narrow;
    for (; text && *text; ++text) narrow += static_cast<char>(*text);
    return narrow;
}

}  // namespace zq_strings

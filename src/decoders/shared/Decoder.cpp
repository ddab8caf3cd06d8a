/*
 * Lookups in a property list, and the step that turns a decoded RGB strip into the BMP that an
 * image buffer owns.
 */
#include "decoders/shared/Decoder.h"

#include <charconv>

#include "decoders/shared/BmpUtils.h"

namespace Reassembly {

std::optional<std::string_view> Decoder::findPropertyValue(const PropertyList& list, std::string_view name) {
    const auto found = std::ranges::find(list, name, &ImageProperty::name);
    if (found == list.end()) return std::nullopt;
    return found->value;
}

int64_t Decoder::findPropertyNumber(const PropertyList& list, std::string_view name) {
    const std::string_view text = findPropertyValue(list, name).value_or("");
    int64_t number = 0;
    // Parsing stops at the first character that is no digit, so "12 MB" gives 12. Without leading
    // digits, or on overflow, the number stays 0.
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

bool Decoder::stripToBmp(ByteView strip, ImageBuffer& image) {
    // The zero pixel makes the row padding 0 instead of 128.
    auto bmp = BmpUtils::FromRgb(strip, image.width, image.height, BmpUtils::Pixel{});
    if (!bmp) return false;
    image.bitsPerPixel = BmpUtils::kTrueColorBits;
    return image.adoptData(std::move(*bmp));
}

}  // namespace Reassembly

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
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

bool Decoder::stripToBmp(ByteView strip, ImageBuffer& image) {
    const uint64_t stripRowSize = uint64_t{image.width} * sizeof(BmpUtils::Pixel);
    if (stripRowSize == 0 || strip.size() / stripRowSize < image.height) return false;
    auto bmp = BmpUtils::Create(image.width, image.height, BmpUtils::kTrueColorBits, BmpUtils::Pixel{});
    if (!bmp) return false;

    for (uint32_t y = 0; y < image.height; ++y) {
        const auto row = BmpUtils::GetRow(*bmp, y);
        std::ranges::copy(strip.slice(y * stripRowSize, stripRowSize), row.begin());
        BmpUtils::TransformPixels(BmpUtils::Reversed, row, row.size(), 1);
    }
    image.bitsPerPixel = BmpUtils::kTrueColorBits;
    return image.adoptData(std::move(*bmp));
}

}  // namespace Reassembly

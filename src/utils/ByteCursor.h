#pragma once

#include <optional>

#include "utils/ByteView.h"

namespace Reassembly {

/// Untrusted bytes, read in order. A read that would pass the end gives nothing and does not move the cursor.
class ByteCursor {
public:
    constexpr explicit ByteCursor(ByteView bytes) : bytes_(bytes) {}

    [[nodiscard]] constexpr size_t position() const { return position_; }
    [[nodiscard]] constexpr size_t remaining() const { return bytes_.size() - position_; }
    [[nodiscard]] constexpr bool atEnd() const { return remaining() == 0; }
    [[nodiscard]] constexpr ByteView rest() const { return bytes_.from(position_); }

    constexpr std::optional<ByteView> take(uint64_t length) {
        if (length > remaining()) return std::nullopt;
        const ByteView taken = bytes_.slice(position_, length);
        position_ += taken.size();
        return taken;
    }
    constexpr bool skip(uint64_t length) { return take(length).has_value(); }

    constexpr std::optional<uint8_t> u8() { return next<uint8_t>(ByteOrder::Little); }
    constexpr std::optional<uint16_t> u16le() { return next<uint16_t>(ByteOrder::Little); }
    constexpr std::optional<uint16_t> u16be() { return next<uint16_t>(ByteOrder::Big); }
    constexpr std::optional<uint32_t> u32le() { return next<uint32_t>(ByteOrder::Little); }
    constexpr std::optional<uint32_t> u32be() { return next<uint32_t>(ByteOrder::Big); }

    /// A little-endian number of 0 to 8 bytes.
    constexpr std::optional<uint64_t> unsignedLe(size_t width) { return next<uint64_t>(ByteOrder::Little, width); }

    /// The same in two's complement.
    constexpr std::optional<int64_t> signedLe(size_t width) {
        const auto bits = unsignedLe(width);
        if (!bits) return std::nullopt;
        if (width == 0) return 0;
        const size_t unused = 64 - 8 * width;
        return static_cast<int64_t>(*bits << unused) >> unused;
    }

private:
    template <class Number>
    constexpr std::optional<Number> next(ByteOrder order, size_t width = sizeof(Number)) {
        if (width > sizeof(Number)) return std::nullopt;
        const auto bytes = take(width);
        if (!bytes) return std::nullopt;
        return static_cast<Number>(bytes->field(0, width, order));
    }

    ByteView bytes_;
    size_t position_ = 0;
};

}  // namespace Reassembly

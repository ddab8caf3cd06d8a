#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Reassembly {

enum class ByteOrder { Little, Big };

/// Untrusted bytes, read by offset. Borrows the bytes.
///
/// No read can overrun: a field that does not lie wholly inside the view reads as 0. Where 0 would be taken for
/// data, ask `has` first, or use a `ByteCursor`.
class ByteView {
public:
    constexpr ByteView() = default;
    constexpr ByteView(const uint8_t* data, size_t size) : bytes_(data, size) {}
    template <class Bytes>
    requires(!std::same_as<Bytes, ByteView> &&
             std::convertible_to<const Bytes&, std::span<const uint8_t>>) constexpr ByteView(const Bytes& bytes)
        : bytes_(bytes) {}

    [[nodiscard]] constexpr const uint8_t* data() const { return bytes_.data(); }
    [[nodiscard]] constexpr size_t size() const { return bytes_.size(); }
    [[nodiscard]] constexpr bool empty() const { return bytes_.empty(); }
    [[nodiscard]] constexpr const uint8_t* begin() const { return data(); }
    [[nodiscard]] constexpr const uint8_t* end() const { return data() + size(); }
    [[nodiscard]] constexpr std::span<const uint8_t> span() const { return bytes_; }
    [[nodiscard]] std::string_view text() const { return {reinterpret_cast<const char*>(data()), size()}; }

    /// True when `length` bytes at `offset` lie inside the view. The sum cannot wrap.
    [[nodiscard]] constexpr bool has(uint64_t offset, uint64_t length) const {
        return offset <= size() && length <= size() - offset;
    }

    /// Exactly `length` bytes at `offset`, or an empty view when they are not all there.
    [[nodiscard]] constexpr ByteView slice(uint64_t offset, uint64_t length) const {
        return has(offset, length) ? ByteView(data() + offset, static_cast<size_t>(length)) : ByteView();
    }

    /// What there is from `offset` on, at most `limit` bytes.
    [[nodiscard]] constexpr ByteView from(uint64_t offset, uint64_t limit = UINT64_MAX) const {
        return offset <= size() ? slice(offset, std::min<uint64_t>(limit, size() - offset)) : ByteView();
    }

    /// True when the bytes at `offset` are those of `signature`.
    [[nodiscard]] bool matches(uint64_t offset, std::string_view signature) const {
        return slice(offset, signature.size()).text() == signature;
    }

    /// An unsigned field of 0 to 8 bytes.
    [[nodiscard]] constexpr uint64_t field(uint64_t offset, size_t width, ByteOrder order) const {
        if (width > sizeof(uint64_t) || !has(offset, width)) return 0;
        const uint8_t* bytes = data() + offset;
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) value = value << 8 | bytes[order == ByteOrder::Big ? i : width - 1 - i];
        return value;
    }

    [[nodiscard]] constexpr uint8_t u8(uint64_t offset) const { return offset < size() ? data()[offset] : 0; }
    [[nodiscard]] constexpr uint16_t u16(uint64_t offset, ByteOrder order) const {
        return static_cast<uint16_t>(field(offset, 2, order));
    }
    [[nodiscard]] constexpr uint32_t u32(uint64_t offset, ByteOrder order) const {
        return static_cast<uint32_t>(field(offset, 4, order));
    }
    [[nodiscard]] constexpr uint16_t u16le(uint64_t offset) const { return u16(offset, ByteOrder::Little); }
    [[nodiscard]] constexpr uint16_t u16be(uint64_t offset) const { return u16(offset, ByteOrder::Big); }
    [[nodiscard]] constexpr uint32_t u32le(uint64_t offset) const { return u32(offset, ByteOrder::Little); }
    [[nodiscard]] constexpr uint32_t u32be(uint64_t offset) const { return u32(offset, ByteOrder::Big); }
    [[nodiscard]] constexpr uint64_t u64le(uint64_t offset) const { return field(offset, 8, ByteOrder::Little); }
    [[nodiscard]] constexpr uint64_t u64be(uint64_t offset) const { return field(offset, 8, ByteOrder::Big); }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace Reassembly

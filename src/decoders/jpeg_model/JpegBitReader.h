#pragma once

#include <bit>
#include <cstring>

#include "decoders/jpeg_model/JpegByteSource.h"

namespace Reassembly::jpeg {

/// The bits of entropy-coded data. It takes stretches of plain bytes from a source, and never passes a marker.
///
/// When the data ends it gives zeros, so that a decoder can run through a block without a test and ask `overrun`
/// afterwards.
class JpegBitReader {
public:
    /// What `fill` leaves in the buffer, at least, as far as the data goes.
    static constexpr int kFilledBits = 48;

    void fill(JpegByteSource& source) {
        if (next_ < wordEnd_) [[likely]] {
            // Bits of a byte that fits only in part are put in again, in the same place, by the next fill.
            buffer_ |= loadWord(next_) >> count_;
            next_ += static_cast<unsigned>(63 - count_) / 8;
            count_ |= kLastByteAt;
        } else if (count_ < kFilledBits) {
            fillBytewise(source);
        }
    }

    /// The coming bits, the first in the top place.
    [[nodiscard]] uint64_t peek() const { return buffer_; }

    /// Both take 1 to 32 bits from the buffer. A shift instruction masks its count as they do, so that the compiler
    /// need not: it can shift by a word whose low bits are the count, and by its negation for 64 - count.
    void skipBits(int count) {
        buffer_ <<= count & kShiftMask;
        count_ -= count;
    }
    uint32_t getBits(int count) {
        const auto value = static_cast<uint32_t>(buffer_ >> ((64 - count) & kShiftMask));
        skipBits(count);
        return value;
    }

    /// More bits were taken than the data has.
    [[nodiscard]] bool overrun() const { return count_ < 0; }

    /// Whether the bits that are left of the byte in hand are all ones, as an encoder fills the byte before a marker.
    [[nodiscard]] bool isFilledWithOnes() const {
        const int left = count_ % 8;
        const uint64_t fill = left > 0 ? ~uint64_t{0} << (64 - left) : 0;
        return (buffer_ & fill) == fill;
    }

    /// Empties the reader and returns how many whole bytes it had taken from the source and not used.
    uint64_t drain() {
        const uint64_t unused = count_ / 8 + (end_ - next_);
        *this = {};
        return unused;
    }

private:
    static constexpr int kWordBytes = sizeof(uint64_t);
    static constexpr int kLastByteAt = 56;
    static constexpr int kShiftMask = 63;

    static uint64_t loadWord(const uint8_t* bytes) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
    }

    /// Inline, so that the caller's reader can stay in registers: a call would take it through memory, written field
    /// by field and read back in vectors, which a processor cannot forward from the writes.
    void fillBytewise(JpegByteSource& source) {
        for (; count_ < kLastByteAt; count_ += 8) {
            if (next_ == end_) {
                const auto bytes = source.fillBits();
                if (bytes.empty()) break;
                next_ = bytes.data();
                end_ = bytes.data() + bytes.size();
                wordEnd_ = bytes.size() >= kWordBytes ? end_ - (kWordBytes - 1) : next_;
            }
            buffer_ |= uint64_t{*next_++} << (kLastByteAt - count_);
        }
    }

    uint64_t buffer_ = 0;
    int count_ = 0;
    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
    /// Below it a whole word can be loaded, up to `end_`. A single comparison with it spares the fill a subtraction.
    const uint8_t* wordEnd_ = nullptr;
};

}  // namespace Reassembly::jpeg

#pragma once

#include "decoders/jpeg_model/HuffmanTable.h"
#include "decoders/jpeg_model/JpegBitReader.h"
#include "decoders/jpeg_model/JpegDecodeStatus.h"

namespace Reassembly::jpeg {

/// A decoded Huffman symbol with the value that follows it.
struct Symbol {
    /// Zeros before the value. Sixteen zeros come as a run of 15 and the value 0.
    uint32_t run = 0;
    int16_t value = 0;

    [[nodiscard]] bool endsBand() const { return run >= HuffmanTable::kEndOfBand; }
    /// Of a symbol that ends the band in a progressive scan: how many more bits tell for how many blocks it does.
    [[nodiscard]] int eobRunBits() const { return static_cast<int>(run - HuffmanTable::kEndOfBand); }
};

/// Reads the symbols of one MCU. No read fails: a decoder runs on over bad or missing data, and asks `finish` what
/// its work is worth. The reader works on its own copy of the bits, which the compiler can keep in registers.
class SymbolReader {
public:
    SymbolReader(const JpegBitReader& bits, JpegByteSource& source) : bits_(bits), source_(source) {
        bits_.fill(source_);
    }

    Symbol decodeSymbol(const HuffmanTable& table) {
        // Enough bits are left from the last fill for the look-up, which therefore need not wait for this one.
        HuffmanTable::Entry entry = table.findShort(bits_.peek());
        bits_.fill(source_);
        if (entry.length() == 0) [[unlikely]] {
            entry = table.findLong(bits_.peek());
            if (entry.length() == 0) return skipBadCode();
        }
        return {.run = entry.run(), .value = static_cast<int16_t>(bits_.getBits(entry.length()) + entry.bias())};
    }

    /// 0 to 16 bits.
    uint32_t readBits(int count) {
        bits_.fill(source_);
        return count > 0 ? bits_.getBits(count) : 0;
    }

    /// What is read from here on is not data.
    [[nodiscard]] bool outOfBits() const { return bits_.overrun(); }

    /// Tells whether all that was read was sound, and hands back the bits that are left.
    [[nodiscard]] JpegStatusCode finish(JpegBitReader& bits, JpegDecodeStatus& status) const {
        if (metBadCode_) {
            if (!status.options.tolerateLongCodes) return JpegStatusCode::BadHuffmanCode;
            status.flags.set(JpegWarning::LongHuffmanCode);
        }
        // The source stops before a marker, or before a last FF that may yet turn out to be data.
        if (outOfBits())
            return source_.remaining() > 1 ? JpegStatusCode::MarkerInsideMcu : JpegStatusCode::NeedsMoreData;
        bits = bits_;
        return JpegStatusCode::Running;
    }

private:
    Symbol skipBadCode() {
        bits_.skipBits(kMaxCodeLength);
        metBadCode_ = metBadCode_ || !outOfBits();
        return {.run = HuffmanTable::kEndOfBand, .value = 0};
    }

    JpegBitReader bits_;
    JpegByteSource& source_;
    bool metBadCode_ = false;
};

}  // namespace Reassembly::jpeg

#pragma once

#include <cstdint>
#include <optional>

namespace Reassembly {

/// The four bytes that begin a frame of MPEG audio (ISO/IEC 11172-3 and 13818-3, and the MPEG-2.5 extension).
class MpegFrameHeader {
public:
    /// `bits` are the bytes read as a big-endian number.
    explicit MpegFrameHeader(uint32_t bits) : bits_(bits) {}

    [[nodiscard]] bool hasSync() const;
    /// In bytes, with the header. Nothing when a field has a reserved value, and for the free format.
    [[nodiscard]] std::optional<uint32_t> frameLength() const;

private:
    [[nodiscard]] uint32_t field(int lowestBit, int width) const { return bits_ >> lowestBit & ((1U << width) - 1); }

    uint32_t bits_;
};

}  // namespace Reassembly

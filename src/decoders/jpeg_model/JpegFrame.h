#pragma once

#include <array>

#include "decoders/jpeg_model/InverseDct.h"
#include "utils/Arithmetic.h"

namespace Reassembly::jpeg {

inline constexpr size_t kMaxComponents = 4;
/// Of each kind: quantisation, DC and AC.
inline constexpr size_t kTableSlots = 4;

struct Component {
    uint8_t id = 0;
    uint8_t hSampling = 0;
    uint8_t vSampling = 0;
    uint8_t quantTable = 0;
    /// Chosen by each SOS.
    uint8_t dcTable = 0;
    uint8_t acTable = 0;

    /// The quantisation table as it stood at the component's first scan.
    bool quantLatched = false;
    Dequantizer dequant;
};

/// What SOF says (T.81 B.2.2), and the sizes that follow from it (A.1.1).
struct JpegFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    bool progressive = false;
    uint32_t maxHSampling = 0;
    uint32_t maxVSampling = 0;
    size_t componentCount = 0;
    std::array<Component, kMaxComponents> components;

    /// In pixels.
    [[nodiscard]] uint32_t mcuWidth() const { return maxHSampling * kBlockSide; }
    [[nodiscard]] uint32_t mcuHeight() const { return maxVSampling * kBlockSide; }

    /// Of a scan that interleaves its components.
    [[nodiscard]] uint32_t mcusPerRow() const { return ceilDiv(width, mcuWidth()); }
    [[nodiscard]] uint32_t totalMcuRows() const { return ceilDiv(height, mcuHeight()); }

    [[nodiscard]] uint32_t widthInBlocks(size_t component) const {
        return ceilDiv(width * components[component].hSampling, mcuWidth());
    }
    [[nodiscard]] uint32_t heightInBlocks(size_t component) const {
        return ceilDiv(height * components[component].vSampling, mcuHeight());
    }
};

}  // namespace Reassembly::jpeg

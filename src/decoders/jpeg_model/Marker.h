#pragma once

#include <cstdint>
#include <string_view>

namespace Reassembly::jpeg {

inline constexpr uint8_t kMarkerPrefix = 0xFF;
/// After an FF, says that the FF is data.
inline constexpr uint8_t kStuffedByte = 0x00;
inline constexpr uint16_t kMarkerSize = 2;
inline constexpr uint16_t kLengthFieldSize = 2;
inline constexpr uint16_t kDriSize = 4;

/// The byte after the prefix (T.81 table B.1).
enum class Marker : uint8_t {
    SofBaseline = 0xC0,
    SofExtended = 0xC1,
    SofProgressive = 0xC2,
    Dht = 0xC4,
    Jpg = 0xC8,
    SofArithmetic = 0xC9,
    SofArithmeticProgressive = 0xCA,
    Dac = 0xCC,
    Sof15 = 0xCF,
    Rst0 = 0xD0,
    Rst7 = 0xD7,
    Soi = 0xD8,
    Eoi = 0xD9,
    Sos = 0xDA,
    Dqt = 0xDB,
    Dnl = 0xDC,
    Dri = 0xDD,
    App0 = 0xE0,
    App1 = 0xE1,
    App2 = 0xE2,
    App13 = 0xED,
    App14 = 0xEE,
    App15 = 0xEF,
    Com = 0xFE,
};

inline constexpr uint16_t kStartOfImage = kMarkerPrefix << 8 | static_cast<uint8_t>(Marker::Soi);
/// The two ends of a stream, to search for.
inline constexpr std::string_view kSoiBytes = "\xFF\xD8";
inline constexpr std::string_view kEoiBytes = "\xFF\xD9";

[[nodiscard]] constexpr bool isArithmeticSof(Marker marker) {
    return marker == Marker::SofArithmetic || marker == Marker::SofArithmeticProgressive;
}

[[nodiscard]] constexpr bool isSof(Marker marker) {
    return (marker >= Marker::SofBaseline && marker <= Marker::SofProgressive) || isArithmeticSof(marker);
}

[[nodiscard]] constexpr bool isRestart(Marker marker) {
    return marker >= Marker::Rst0 && marker <= Marker::Rst7;
}

/// The segments that decoding can do without.
[[nodiscard]] constexpr bool isAncillary(Marker marker) {
    return (marker >= Marker::App0 && marker <= Marker::App15) || marker == Marker::Com || marker == Marker::Dac;
}

}  // namespace Reassembly::jpeg

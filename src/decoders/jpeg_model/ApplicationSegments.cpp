/*
 * Reads the JPEG application segments that hint at the colour space, and steps over others. Both
 * parsers open the segment, copy at most its first 14 bytes into a local buffer, take the fields
 * from there and skip what is left, so that on success the input stands just behind the segment.
 * What they learn goes into `state.application`, and the seen flags also into the status record;
 * bad contents only set a warning.
 */
#include "decoders/jpeg_model/ApplicationSegments.h"

#include <algorithm>
#include <string_view>

#include "decoders/jpeg_model/Segments.h"

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;
using namespace std::string_view_literals;

// JFIF 1.02.
constexpr auto kJfif = "JFIF\0"sv;
// The `sv` suffix keeps the written zero, so this identifier is five bytes long, like the one
// above, and the fields can begin at offset 5.
constexpr auto kJfifExtension = "JFXX\0"sv;
enum JfifField : size_t {
    kMajorAt = 5,
    kMinorAt = 6,
    kDensityUnitAt = 7,
    kXDensityAt = 8,
    kYDensityAt = 10,
    kThumbnailWidthAt = 12,
    kThumbnailHeightAt = 13,
};
constexpr size_t kJfifFieldsSize = 14;
constexpr size_t kThumbnailPixelSize = 3;
constexpr uint8_t kLastMinorVersion = 2;
constexpr uint8_t kLastDensityUnit = 2;

// Adobe technical note 5116: identifier, version, two words of flags, colour transform.
constexpr auto kAdobe = "Adobe"sv;
constexpr size_t kTransformAt = 11;

/// Room for the fields that we read of either.
using SegmentStart = std::array<uint8_t, kJfifFieldsSize>;

// The returned view points into `room`, which must outlive it. It is shorter than `room` when the
// segment is, and callers test its size before they read fields.
ByteView readSegmentStart(JpegByteSource& input, size_t size, SegmentStart& room) {
    const auto start = std::span(room).first(std::min(size, room.size()));
    for (uint8_t& byte : start) byte = input.readByte();
    return start;
}

JpegStatusCode skipBytes(JpegByteSource& input, size_t count) {
    return input.skip(count) ? Running : SkipFailed;
}

void readJfifFields(ByteView fields, size_t segmentSize, ApplicationData& jfif, Flags<JpegWarning>& warnings) {
    jfif.jfifMajor = fields.u8(kMajorAt);
    jfif.jfifMinor = fields.u8(kMinorAt);
    jfif.densityUnit = fields.u8(kDensityUnitAt);
    jfif.xDensity = fields.u16be(kXDensityAt);
    jfif.yDensity = fields.u16be(kYDensityAt);
    const size_t thumbnailSize = kThumbnailPixelSize * fields.u8(kThumbnailWidthAt) * fields.u8(kThumbnailHeightAt);

    if (jfif.jfifMajor != 1 || jfif.jfifMinor > kLastMinorVersion) warnings.set(JpegWarning::UnknownJfifVersion);
    if (jfif.densityUnit > kLastDensityUnit) warnings.set(JpegWarning::UnknownDensityUnit);
    // The thumbnail has to fill the rest of the segment exactly: one of 10 by 10 pixels takes 300
    // bytes, so the size must be 314.
    if (segmentSize != kJfifFieldsSize + thumbnailSize) warnings.set(JpegWarning::BadApp0);
}

}  // namespace

JpegStatusCode parseJfif(JpegDecoderState& state, JpegDecodeStatus& status) {
    const auto size = openSegment(state);
    if (!size) return NeedsMoreData;

    SegmentStart room;
    const ByteView start = readSegmentStart(state.input, *size, room);
    const bool isJfif = *size > kJfif.size() && start.matches(0, kJfif);
    const bool isExtension = *size > kJfifExtension.size() && start.matches(0, kJfifExtension);
    // Set even when the segment is too short for the fields. With 6 to 13 bytes JFIF counts as
    // seen, but the fields keep their former values and `BadApp0` is set below.
    if (isJfif) state.application.jfifSeen = status.jfifSeen = true;

    if (isJfif && start.size() == kJfifFieldsSize) {
        readJfifFields(start, *size, state.application, status.flags);
    } else if (!isExtension) {
        status.flags.set(JpegWarning::BadApp0);
    }
    // Of a segment of 20 bytes, 14 are read by now and 6 remain to be skipped.
    return skipBytes(state.input, *size - start.size());
}

JpegStatusCode parseAdobe(JpegDecoderState& state, JpegDecodeStatus& status) {
    const auto size = openSegment(state);
    if (!size) return NeedsMoreData;

    SegmentStart room;
    const ByteView start = readSegmentStart(state.input, *size, room);
    const bool isAdobe = start.matches(0, kAdobe);
    // The transform is the twelfth byte, so an Adobe segment needs at least 12 bytes to count as
    // seen.
    if (isAdobe && start.has(kTransformAt, 1)) {
        state.application.adobeSeen = status.adobeSeen = true;
        state.application.adobeTransform = start.u8(kTransformAt);
    } else if (isAdobe || *size < kAdobe.size()) {
        // Reached by an Adobe segment that ends before the transform, or by one too short for any
        // identifier. A longer segment with a foreign identifier passes silently here, whereas
        // `parseJfif` warns of it.
        status.flags.set(JpegWarning::BadApp14);
    }
    return skipBytes(state.input, *size - start.size());
}

JpegStatusCode skipSegment(JpegDecoderState& state) {
    const auto size = openSegment(state);
    return size ? skipBytes(state.input, *size) : NeedsMoreData;
}

}  // namespace Reassembly::jpeg

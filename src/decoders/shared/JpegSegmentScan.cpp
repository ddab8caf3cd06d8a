/*
 * Walks the segments of a JPEG from its start and collects Exif, IPTC and the Photoshop thumbnail
 * without decoding pixels. `nextSegment` yields one segment at a time, and `scanJpegSegments`
 * sorts them and passes the Photoshop ones to `readResources`. The walk ends at the first scan,
 * the end of the image, damage, or once each kind in `kEverything` has been met, so later segments
 * may go unread.
 */
#include "decoders/shared/JpegSegmentScan.h"

#include "decoders/jpeg_model/Marker.h"
#include "utils/ByteCursor.h"
#include "utils/Diagnostics.h"
#include "utils/Flags.h"

namespace Reassembly {
namespace {

using namespace std::string_view_literals;
using jpeg::kMarkerPrefix;
using jpeg::Marker;

// The `sv` suffix counts the zero bytes too, so `size()` is the full length to skip, 6 here.
constexpr auto kExifId = "Exif\0\0"sv;
constexpr auto kXmpId = "http://ns.adobe.com/xap/1.0/\0"sv;
constexpr auto kPhotoshopId = "Photoshop 3.0\0"sv;

constexpr uint16_t kIptcResource = 0x0404;
constexpr uint16_t kThumbnailResource = 0x040C;
constexpr size_t kSmallestResource = 14;
constexpr size_t kThumbnailHeaderSize = 28;
constexpr size_t kFrameFieldsSize = 6;
/// Several times what all the fields of the standard take. Exiv2's time grows with the square of their number.
constexpr size_t kMostIptcBytes = 64 << 10;

/// The scan ends once it has met all of these.
enum class Sought : uint8_t { Exif = 1, Xmp = 2, Photoshop = 4, Comment = 8, Frame = 16 };
constexpr Flags<Sought> kEverything{Sought::Exif, Sought::Xmp, Sought::Photoshop, Sought::Comment, Sought::Frame};

struct Segment {
    Marker marker;
    ByteView body;  ///< What the file has of it, after the length field.

    [[nodiscard]] bool is(Marker wanted, std::string_view id) const { return marker == wanted && body.matches(0, id); }
    [[nodiscard]] bool isFrame() const {
        return marker >= Marker::SofBaseline && marker <= Marker::Sof15 && marker != Marker::Dht &&
               marker != Marker::Jpg && marker != Marker::Dac;
    }
};

std::optional<Segment> nextSegment(ByteCursor& file) {
    auto byte = file.u8();
    while (byte && byte != kMarkerPrefix) byte = file.u8();
    while (byte == kMarkerPrefix) byte = file.u8();
    const Marker marker = byte ? Marker{*byte} : Marker::Eoi;
    if (marker == Marker::Sos || marker == Marker::Eoi) return std::nullopt;

    // The length counts its own two bytes, so 16 means a body of 14, and less than 2 is damage. A
    // body cut off by the end of the file is returned short, which also keeps `take` within range.
    const auto length = file.u16be();
    if (!length || *length < sizeof(*length)) return std::nullopt;
    return Segment{marker, *file.take(std::min(*length - sizeof(*length), file.remaining()))};
}

/// Photoshop's image resource blocks: "8BIM", an id, a counted name and counted data, both padded to an even size.
void readResources(ByteCursor area, JpegMetaSegments& found) {
    // At least 14 bytes are left at each turn, so the signature, id and name length need no check
    // of their own.
    while (area.remaining() >= kSmallestResource && area.take(4)->matches(0, "8BIM")) {
        const uint16_t id = *area.u16be();
        // The length byte and the name together take an even size: a name of 4 skips 5, its
        // padding included, a name of 5 also skips 5, and an empty one skips 1.
        if (!area.skip(*area.u8() | 1)) return;
        const auto size = area.u32be();
        const auto data = size ? area.take(*size) : std::nullopt;
        if (!data) return;

        if (id == kIptcResource && found.iptc.size() + data->size() <= kMostIptcBytes) {
            found.iptc.insert(found.iptc.end(), data->begin(), data->end());
        }
        if (id == kThumbnailResource) found.photoshopThumbnail = data->from(kThumbnailHeaderSize);
        if (!area.skip(*size % 2)) diagnose("Warning: Photoshop IRB data is not padded to even size");
    }
}

}  // namespace

bool startsLikeJpeg(ByteView data) {
    return data.u16be(0) == jpeg::kStartOfImage;
}

JpegMetaSegments scanJpegSegments(ByteView data) {
    JpegMetaSegments found;
    if (!startsLikeJpeg(data)) return found;

    ByteCursor file(data.from(2));
    Flags<Sought> met;
    bool inPhotoshopData = false;  // It may go on in the next segment.
    while (const auto segment = nextSegment(file)) {
        // Photoshop data may span several App13 segments, so it counts as met only when a segment
        // of another kind follows.
        if (inPhotoshopData && segment->marker != Marker::App13) met.set(Sought::Photoshop);
        if (met.has(kEverything)) break;

        if (segment->is(Marker::App1, kExifId) && !met.has(Sought::Exif)) {
            found.exif = segment->body.from(kExifId.size());
            met.set(Sought::Exif);
        } else if (segment->is(Marker::App13, kPhotoshopId)) {
            readResources(ByteCursor(segment->body.from(kPhotoshopId.size())), found);
            inPhotoshopData = true;
        } else if (segment->is(Marker::App1, kXmpId)) {
            met.set(Sought::Xmp);
        } else if (segment->marker == Marker::Com) {
            met.set(Sought::Comment);
        } else if (segment->isFrame() && !met.has(Sought::Frame)) {
            if (segment->body.size() < kFrameFieldsSize) break;
            const uint16_t height = segment->body.u16be(1);
            // A height of 0 means that it is given only after the first scan, so the frame does
            // not count as met.
            met.set(Sought::Frame, height != 0);
        }
    }
    return found;
}

}  // namespace Reassembly

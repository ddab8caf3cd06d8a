/*
 * Walks the marker segments of a JPEG header and gathers evidence on whether its bytes belong
 * together: ranges whose contents fit, which `vouch()` records, and the earliest offset that
 * cannot be right, in `contradiction_`. The constructor runs the whole walk, and `vouchesFor()`
 * then only consults the results. `walk()` hands the segments that reach `from_` to `examine()`,
 * which sends tables, XMP, Exif and ICC data to their own checks. A segment cut by the end of the
 * bytes is no contradiction in itself.
 */
#include "carving/carvers/sht/HeaderStructure.h"

#include <algorithm>

#include "decoders/jpeg_model/JpegDecoder.h"
#include "decoders/jpeg_model/Marker.h"
#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {
namespace {

using namespace jpeg;
using namespace std::string_view_literals;

// The `sv` suffix keeps the zero bytes at the end of these signatures. A plain literal would end
// at the first zero, and the offsets computed from `size()` would be too small.
constexpr std::string_view kXmpNamespace = "http://ns.adobe.com/xap/1.0/\0"sv;
constexpr std::string_view kIccSignature = "ICC_PROFILE\0"sv;
constexpr std::string_view kExifSignature = "Exif\0\0"sv;

// ISO 16684-1, the packet wrapper: a packet begins with its header, or at least with the outer element, and ends
// with its trailer.
constexpr std::string_view kPacketHeader = "<?xpacket begin=";
constexpr std::string_view kOuterElement = "<x:xmpmeta";
constexpr std::string_view kPacketTrailer = "<?xpacket end=";
constexpr std::string_view kOuterElementEnd = "</x:xmpmeta>";
/// The trailer is `<?xpacket end="w"?>`.
constexpr size_t kTrailerSize = 19;

// ICC.1:2004-10, 7.2 and 7.3.
constexpr uint64_t kIccChunkHeaderSize = 14;  ///< The signature, the chunk's number and the number of chunks.
constexpr uint64_t kProfileHeaderSize = 128;
constexpr uint64_t kTagEntrySize = 12;
constexpr uint64_t kTagDataHeaderSize = 8;  ///< The type signature and four reserved bytes.
constexpr uint64_t kCurveHeaderSize = 12;
constexpr uint64_t kXyzNumberSize = 12;
/// Far more than any profile has.
constexpr uint32_t kMostTags = 1000;

/// A thumbnail is decoded in steps of this size, so that an error tells roughly where its data went wrong.
constexpr size_t kThumbnailStep = 512;

bool isWhiteSpace(uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

/// The length of the UTF-8 text at the start of `bytes`. A character that the end of the bytes cuts counts as text.
size_t textLength(ByteView bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t lead = bytes.u8(i);
        if (lead < 0x80) {
            if ((lead < 0x20 && !isWhiteSpace(lead)) || lead == 0x7F) return i;
            ++i;
            continue;
        }
        // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms,
        // and leads from 0xF5 on lie past the last Unicode character. A lead of 0xE2 calls for
        // three bytes.
        const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0) return i;
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) return bytes.size();
            // The fault is laid at the character's lead byte, not at the byte that fails to
            // continue it.
            if ((bytes.u8(i + k) & 0xC0) != 0x80) return i;
        }
        i += length;
    }
    return i;
}

ByteView trimmed(ByteView text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isWhiteSpace(text.u8(begin))) ++begin;
    while (end > begin && isWhiteSpace(text.u8(end - 1))) --end;
    return text.from(begin, end - begin);
}

bool isWholePacket(ByteView text) {
    const ByteView packet = trimmed(text);
    const bool begins = packet.matches(0, kPacketHeader) || packet.matches(0, kOuterElement);
    // The letter between the quotes can vary, so only the trailer's beginning and its closing "?>"
    // are compared. The size test comes first because the subtractions would wrap on a shorter
    // packet.
    const bool endsInTrailer = packet.size() >= kTrailerSize &&
                               packet.matches(packet.size() - kTrailerSize, kPacketTrailer) &&
                               packet.matches(packet.size() - 2, "?>");
    const bool endsInElement = packet.size() >= kOuterElementEnd.size() &&
                               packet.matches(packet.size() - kOuterElementEnd.size(), kOuterElementEnd);
    return begins && (endsInTrailer || endsInElement);
}

/// Four letters, digits or spaces, the first of them a letter.
bool isTypeSignature(ByteView signature) {
    const auto isLetter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (signature.size() != 4 || !isLetter(signature.u8(0))) return false;
    return std::ranges::all_of(signature, [&](uint8_t c) { return isLetter(c) || (c >= '0' && c <= '9') || c == ' '; });
}

struct Tag {
    uint64_t offset;
    uint64_t length;
};

// Compares the value at `i` with the one before it, so `i` must be at least 2.
int stepAt(ByteView values, uint64_t i) {
    const uint16_t before = values.u16be(i - 2);
    const uint16_t value = values.u16be(i);
    return value > before ? 1 : value < before ? -1 : 0;
}

/// The first value of a tone curve from `from` on that turns back, if any. A tone curve maps the dark to the light
/// steadily, in the direction that its first step takes.
std::optional<uint64_t> turningPoint(ByteView values, uint64_t from) {
    // The direction comes from the first unequal pair of the whole curve, even when the check
    // starts later. For 0, 0, 10, 20, 15 it is rising, and the turn is reported at byte 8, where
    // 15 stands. A flat curve has no direction and so no turning point.
    int direction = 0;
    for (uint64_t i = 2; i + 2 <= values.size() && direction == 0; i += 2) direction = stepAt(values, i);
    // Values are two bytes wide, so an odd `from` is rounded down to the start of its value.
    for (uint64_t i = std::max<uint64_t>(2, from & ~uint64_t{1}); i + 2 <= values.size(); i += 2) {
        if (stepAt(values, i) == -direction && direction != 0) return i;
    }
    return std::nullopt;
}

bool isTable(Marker marker) {
    return marker == Marker::Dqt || marker == Marker::Dht || marker == Marker::SofBaseline ||
           marker == Marker::SofExtended || marker == Marker::SofProgressive || marker == Marker::Dri;
}

/// True when the tables fill the segment exactly (T.81 B.2.2, B.2.4).
bool isWholeTable(Marker marker, ByteView payload) {
    constexpr uint64_t kQuantTableEntries = 64;
    constexpr uint64_t kHuffmanCounts = 16;
    constexpr uint64_t kFrameFields = 6;
    constexpr uint64_t kComponentFields = 3;
    uint64_t at = 0;
    switch (marker) {
        // The high half of a table's first byte gives the width of its entries: a table takes 65
        // bytes with 8-bit entries and 129 with 16-bit ones. Two 8-bit tables must make a payload
        // of exactly 130; a wrong size steps past the end and fails the comparison.
        case Marker::Dqt:
            while (at < payload.size()) at += 1 + kQuantTableEntries * ((payload.u8(at) >> 4) == 0 ? 1 : 2);
            return at == payload.size();
        case Marker::Dht:
            // Each table is a class byte, 16 counts and as many symbols as the counts add up to:
            // 12 symbols make 29 bytes.
            while (at < payload.size()) {
                uint64_t symbols = 0;
                for (uint64_t i = 1; i <= kHuffmanCounts; ++i) symbols += payload.u8(at + i);
                at += 1 + kHuffmanCounts + symbols;
            }
            return at == payload.size();
        case Marker::Dri: return payload.size() == 2;
        // The last of the six fixed bytes holds the number of components, so a frame with three
        // has 6 + 9 = 15 bytes.
        default: return payload.size() == kFrameFields + kComponentFields * payload.u8(kFrameFields - 1);
    }
}

}  // namespace

HeaderStructure::HeaderStructure(ByteView bytes, uint64_t from) : bytes_(bytes), from_(from) {
    walk();
}

void HeaderStructure::walk() {
    const ByteView bytes = bytes_;
    if (!bytes.matches(0, kSoiBytes)) return contradict(0);
    uint64_t position = kMarkerSize;
    while (!contradiction_ && position + kMarkerSize + kLengthFieldSize <= bytes.size()) {
        if (bytes.u8(position) != kMarkerPrefix) return contradict(position);
        const uint8_t code = bytes.u8(position + 1);
        // A marker may be preceded by any number of 0xFF fill bytes, so the walk moves by one and
        // tries again.
        if (code == kMarkerPrefix) {
            ++position;
            continue;
        }
        // Restart markers carry no length field; reading one would take the next bytes for a size.
        if (isRestart(Marker{code})) {
            position += kMarkerSize;
            continue;
        }
        const uint64_t length = bytes.u16be(position + kMarkerSize);
        // Too short for its own length field: its low byte is the one at fault.
        if (length < kLengthFieldSize) return contradict(position + kMarkerSize + 1);
        // The length counts its own two bytes but not the marker. A segment at 2 with length 16
        // has its payload from 6 to 20, and the next marker is expected at 20.
        const uint64_t begin = position + kMarkerSize + kLengthFieldSize;
        const uint64_t end = position + kMarkerSize + length;
        // What follows the scan header is entropy-coded data, not segments, so the walk ends.
        // `scanData_` is set only if the whole scan header is there.
        if (Marker{code} == Marker::Sos) {
            if (end <= bytes.size()) scanData_ = end;
            return;
        }
        if (end >= from_) examine(code, {begin, end, bytes.from(begin, end - begin)});
        position = end;
    }
}

bool HeaderStructure::vouchesFor(uint64_t join, bool breakKnown) const {
    if (contradiction_) return false;
    return std::ranges::any_of(vouched_, [&](const Range& range) {
        // The join must lie strictly inside the range. Callers that pass `payload.end + 1` thereby
        // include a join right at the segment's end. Text counts only when the break is already
        // known, and any contradiction voids every range.
        return range.begin < join && join < range.end && (breakKnown || !range.isText);
    });
}

void HeaderStructure::contradict(uint64_t offset) {
    // The checks do not always meet faults in file order, so the smallest offset is kept.
    if (!contradiction_ || offset < *contradiction_) contradiction_ = offset;
}

void HeaderStructure::examine(uint8_t marker, const Payload& payload) {
    if (isTable(Marker{marker})) {
        const uint64_t segment = payload.begin - kMarkerSize - kLengthFieldSize;
        // A table that is cut or does not fill its segment is just not vouched for; it is not held
        // to be a contradiction.
        if (payload.isWhole() && isWholeTable(Marker{marker}, payload.bytes)) vouch(segment, payload.end + 1);
    } else if (Marker{marker} == Marker::App1 && payload.bytes.matches(0, kXmpNamespace)) {
        examineXmp(payload, payload.begin + kXmpNamespace.size());
    } else if (Marker{marker} == Marker::App1 && payload.bytes.matches(0, kExifSignature)) {
        examineExif(payload, payload.begin + kExifSignature.size());
    } else if (Marker{marker} == Marker::App2 && payload.bytes.matches(0, kIccSignature)) {
        examineIcc(payload, payload.begin + kIccChunkHeaderSize);
    }
}

void HeaderStructure::examineXmp(const Payload& payload, uint64_t textBegin) {
    const ByteView text = bytes_.from(textBegin, payload.bytes.size() - (textBegin - payload.begin));
    // Keeps the start of the check within the loaded text, wherever `from_` lies. Characters
    // before it are not checked, though `isWholePacket()` later looks at both ends of the whole
    // text.
    const uint64_t checkFrom = std::max(textBegin, std::min(from_, textBegin + text.size()));
    const ByteView unchecked = text.from(checkFrom - textBegin);
    if (const size_t length = textLength(unchecked); length < unchecked.size()) return contradict(checkFrom + length);
    if (!payload.isWhole()) return;
    // Text can follow text at any place, so a packet that does not end as one can be vouched for nowhere.
    if (!isWholePacket(text)) return contradict(textBegin);
    vouch(textBegin, payload.end + 1, true);
}

void HeaderStructure::examineIcc(const Payload& payload, uint64_t profileBegin) {
    const uint8_t chunk = payload.bytes.u8(kIccSignature.size());
    const uint8_t chunks = payload.bytes.u8(kIccSignature.size() + 1);
    // A later chunk carries on with bytes that only the whole profile explains.
    if (chunk != 1 || payload.bytes.size() < kIccChunkHeaderSize) return;
    const ByteView profile = bytes_.from(profileBegin, payload.bytes.size() - kIccChunkHeaderSize);
    // The space that the segment declares, which can exceed the loaded part in `profile`. Sizes
    // are checked against this, so a cut segment is not blamed for its missing bytes.
    const uint64_t room = payload.end - profileBegin;

    constexpr uint64_t kSignatureAt = 36;
    if (profile.size() >= kSignatureAt + 4 && !profile.matches(kSignatureAt, "acsp")) {
        return contradict(profileBegin + kSignatureAt);
    }
    if (profile.size() < kProfileHeaderSize + 4) return;
    const uint64_t size = profile.u32be(0);
    const uint32_t count = profile.u32be(kProfileHeaderSize);
    // The tag count follows the 128-byte header: nine tags end the table at 128 + 4 + 108 = 240.
    const uint64_t tableEnd = kProfileHeaderSize + 4 + kTagEntrySize * count;
    if (count > kMostTags || size < tableEnd || (chunks == 1 && size > room)) return contradict(profileBegin);

    std::vector<Tag> tags;
    for (uint64_t at = kProfileHeaderSize + 4; at + kTagEntrySize <= std::min(tableEnd, profile.size());
         at += kTagEntrySize) {
        const Tag tag{profile.u32be(at + 4), profile.u32be(at + 8)};
        // An entry holds the tag's signature, offset and length. The data must begin after the
        // table, end within the profile and have room for its own header.
        if (tag.offset < tableEnd || tag.offset + tag.length > size || tag.length < kTagDataHeaderSize) {
            return contradict(profileBegin + at);
        }
        tags.push_back(tag);
    }
    // In file order, the first tag whose header is not loaded ends the loop below, for none after
    // it can be loaded either. Tags may share their data, which is then checked once.
    std::ranges::sort(tags, {}, &Tag::offset);
    tags.erase(std::unique(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.offset == b.offset; }),
               tags.end());

    bool allSeen = tags.size() == count && chunks == 1;
    for (const Tag& tag : tags) {
        const ByteView data = profile.from(tag.offset, tag.length);
        if (data.size() < kTagDataHeaderSize) {
            allSeen = false;
            break;
        }
        if (!isTypeSignature(data.from(0, 4))) return contradict(profileBegin + tag.offset);
        if (data.u32be(4) != 0) return contradict(profileBegin + tag.offset + 4);
        vouch(profileBegin + tag.offset, profileBegin + tag.offset + kTagDataHeaderSize);

        // After its header, such a tag is a row of 12-byte numbers: a length of 20 holds one,
        // while 24 leaves 4 bytes over.
        if (data.matches(0, "XYZ ") && (tag.length - kTagDataHeaderSize) % kXyzNumberSize != 0) {
            return contradict(profileBegin + tag.offset);
        }
        if (data.matches(0, "curv") && data.size() >= kCurveHeaderSize) {
            // The header ends in a count of two-byte values, so 1024 values need 12 + 2048 bytes.
            // If they do not fit, the fault is laid at the count, 4 bytes before the curve.
            const uint64_t values = 2 * uint64_t{data.u32be(kTagDataHeaderSize)};
            const uint64_t curveBegin = profileBegin + tag.offset + kCurveHeaderSize;
            if (kCurveHeaderSize + values > tag.length) return contradict(curveBegin - 4);
            const ByteView curve = data.from(kCurveHeaderSize, values);
            // Starts one value before `from_`, so that the steps into and across that place are
            // compared. Nearer the curve's start the subtraction would wrap, so the check begins
            // at 0.
            const uint64_t checkFrom = from_ > curveBegin + 2 ? from_ - curveBegin - 2 : 0;
            if (const auto turn = turningPoint(curve, checkFrom)) return contradict(curveBegin + *turn);
            if (curve.size() == values) vouch(profileBegin + tag.offset, curveBegin + values);
        }
    }
    if (!allSeen || !payload.isWhole()) return;
    vouch(profileBegin, profileBegin + tableEnd);
    // Only a join exactly at the segment's end lies inside this range.
    vouch(payload.end - 1, payload.end + 1);
}

void HeaderStructure::examineExif(const Payload& payload, uint64_t tiffBegin) {
    if (payload.bytes.size() < kExifSignature.size() + 2) return;
    const ByteView tiff = bytes_.from(tiffBegin, payload.bytes.size() - kExifSignature.size());
    const uint64_t room = payload.end - tiffBegin;
    const auto order = tiff::Reader(tiff, ByteOrder::Big).byteOrderAt(0);
    if (!order) return contradict(tiffBegin);
    const tiff::Reader exif(tiff, *order);

    bool allSeen = payload.isWhole();
    const auto check = [&](const tiff::Directory& directory) {
        // A directory beyond the loaded bytes is no fault while the segment is cut, but it rules
        // out vouching for the whole. Otherwise a directory must be readable, with the values of
        // every entry ending inside the segment.
        if (directory.status == tiff::Status::Missing && !payload.isWhole()) {
            allSeen = false;
            return true;
        }
        if (directory.status != tiff::Status::Ok) return false;
        return std::ranges::all_of(directory.entries,
                                   [&](const tiff::Entry& entry) { return entry.values.end() <= room; });
    };

    std::optional<tiff::Extent> thumbnail;
    for (const tiff::Directory& directory : exif.chain()) {
        if (!check(directory)) return contradict(tiffBegin + directory.offset);
        for (const tiff::Tag pointer : {tiff::Tag::ExifIfd, tiff::Tag::GpsIfd, tiff::Tag::InteroperabilityIfd}) {
            const auto offset = exif.number(directory, pointer);
            if (offset && !check(exif.directory(*offset))) return contradict(tiffBegin + *offset);
        }
        const auto offset = exif.number(directory, tiff::Tag::JpegOffset);
        const auto length = exif.number(directory, tiff::Tag::JpegByteCount);
        if (offset && length) {
            // Added in 64 bits, since two large 32-bit numbers could wrap round and seem to fit.
            if (uint64_t{*offset} + *length > room) return contradict(tiffBegin + directory.offset);
            thumbnail = tiff::Extent{*offset, *length};
        }
    }

    if (thumbnail) {
        const ByteView stream = tiff.from(thumbnail->offset, thumbnail->length);
        // Carries the decoder from one step to the next, so it must outlive the loop.
        JpegDecoderState state;
        JpegDecodeStatus status;
        for (size_t at = 0; at < stream.size(); at += kThumbnailStep) {
            const ByteView step = stream.from(at, kThumbnailStep);
            if (!decodeJpegBuffer(state, step, status) || isError(status.status)) {
                // The fault is placed at the end of the failing step. For a thumbnail at 600 that
                // fails in its third full step, that is 600 + 1024 + 512 = 2136 bytes into the
                // TIFF data.
                return contradict(tiffBegin + thumbnail->offset + at + step.size());
            }
        }
        if (stream.size() < thumbnail->length) {
            allSeen = false;
        } else if (status.status != JpegStatusCode::Complete) {
            // All the bytes are there and decoded without error, yet the picture is unfinished, so
            // its last byte is blamed.
            return contradict(tiffBegin + thumbnail->end() - 1);
        } else {
            vouch(tiffBegin + thumbnail->offset, tiffBegin + thumbnail->end());
        }
    }
    // As with a profile, this covers just the join at the segment's end, and only when no
    // directory or thumbnail data was missing.
    if (allSeen) vouch(payload.end - 1, payload.end + 1);
}

}  // namespace Reassembly

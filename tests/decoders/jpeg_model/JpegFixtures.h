#pragma once

#include <initializer_list>
#include <string>

#include "decoders/jpeg_model/JpegDecoder.h"
#include "support/Photos.h"

namespace Reassembly::test {

/// A busy part of a real photograph, encoded by cjpeg.
inline Bytes photoJpeg(const std::string& options, int width = 203, int height = 117) {
    return encodeJpeg(cropPhoto(scoringPhotos().front(), {.width = width, .height = height, .left = 8, .top = 8}, 3),
                      options);
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes whole;
    for (const Bytes& part : parts) append(whole, part);
    return whole;
}

inline Bytes marker(uint8_t code) {
    return {0xFF, code};
}

inline Bytes segment(uint8_t code, const Bytes& payload) {
    Bytes bytes = marker(code);
    appendField(bytes, payload.size() + 2, 2, ByteOrder::Big);
    return join({bytes, payload});
}

/// `counts` are those of the shortest codes.
inline Bytes huffmanSegment(uint8_t classAndNumber, Bytes counts, const Bytes& symbols) {
    counts.resize(16);
    return segment(0xC4, join({{classAndNumber}, counts, symbols}));
}

/// A frame with the given component ids, all sampled alike.
inline Bytes frameSegment(uint8_t code, uint16_t width, uint16_t height, const Bytes& ids = {1},
                          uint8_t sampling = 0x11) {
    Bytes payload = {8};
    appendField(payload, height, 2, ByteOrder::Big);
    appendField(payload, width, 2, ByteOrder::Big);
    payload.push_back(static_cast<uint8_t>(ids.size()));
    for (const uint8_t id : ids) append(payload, Bytes{id, sampling, 0});
    return segment(code, payload);
}

inline Bytes scanSegment(const Bytes& ids = {1}, uint8_t ss = 0, uint8_t se = 63, uint8_t ahAl = 0) {
    Bytes payload = {static_cast<uint8_t>(ids.size())};
    for (const uint8_t id : ids) append(payload, Bytes{id, 0});
    return segment(0xDA, join({payload, {ss, se, ahAl}}));
}

/// A JPEG small enough to write by hand, in parts that a test can replace: two grey blocks of one byte each.
/// DC codes: 0000000 no change, 0000001 a 15-bit difference. AC codes: 0 end of block.
struct TinyJpeg {
    Bytes start = marker(0xD8);
    Bytes extra = {};
    Bytes quant = segment(0xDB, join({{0}, Bytes(64, 1)}));
    Bytes frame = frameSegment(0xC0, 16, 8);
    Bytes dc = huffmanSegment(0x00, {0, 0, 0, 0, 0, 0, 2}, {0, 15});
    Bytes ac = huffmanSegment(0x10, {1}, {0});
    Bytes scan = scanSegment();
    Bytes data = {0, 0};
    Bytes end = marker(0xD9);

    [[nodiscard]] Bytes bytes() const { return join({start, extra, quant, frame, dc, ac, scan, data, end}); }
};

/// Feeds blocks for as long as the engine asks for more.
inline void feedBlocks(JpegDecoderState& state, ByteView data, size_t blockSize, JpegDecodeStatus& status) {
    for (size_t at = 0; at < data.size(); at += blockSize) {
        decodeJpegBuffer(state, data.from(at, blockSize), status);
        if (status.status != JpegStatusCode::NeedsMoreData) return;
    }
}

inline JpegDecodeStatus decodeInBlocks(ByteView data, size_t blockSize, const JpegOptions& options = {}) {
    JpegDecoderState state;
    JpegDecodeStatus status = {.options = options};
    feedBlocks(state, data, blockSize, status);
    return status;
}

inline JpegDecodeStatus decodeWhole(ByteView data, const JpegOptions& options = {}) {
    return decodeInBlocks(data, data.size(), options);
}

}  // namespace Reassembly::test

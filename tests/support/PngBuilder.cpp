/*
 * Builds PNG files from plain scanlines: gzip compresses them, zlibStream swaps the wrapper, and
 * pngChunk frames each part.
 */
#include "support/PngBuilder.h"

#include "support/Shell.h"
#include "utils/Crc32.h"

namespace Reassembly::test {
namespace {

uint32_t adler32(ByteView bytes) {
    constexpr uint32_t kModulus = 65'521;
    uint32_t low = 1;
    uint32_t high = 0;
    for (const uint8_t byte : bytes) {
        // `high` adds up the new `low`, so the order counts. The single byte 97 gives 98 for both,
        // thus 0x00620062.
        low = (low + byte) % kModulus;
        high = (high + low) % kModulus;
    }
    return high << 16 | low;
}

}  // namespace

Bytes zlibStream(ByteView plain) {
    constexpr size_t kGzipHeaderSize = 10;
    constexpr size_t kGzipTrailerSize = 8;
    // Without a name the gzip header has exactly 10 bytes, which the slice below depends on.
    const Bytes gzip = run("gzip --no-name", plain);
    Bytes stream{0x78, 0x01};
    append(stream, ByteView(gzip).slice(kGzipHeaderSize, gzip.size() - kGzipHeaderSize - kGzipTrailerSize));
    appendField(stream, adler32(plain), 4, ByteOrder::Big);
    return stream;
}

Bytes pngChunk(std::string_view name, ByteView data) {
    Bytes chunk;
    appendField(chunk, data.size(), 4, ByteOrder::Big);
    append(chunk, bytesOf(name));
    append(chunk, data);
    // The CRC covers name and data but not the length field. A 13-byte IHDR makes a chunk of 25
    // bytes.
    appendField(chunk, crc32(ByteView(chunk).from(4)), 4, ByteOrder::Big);
    return chunk;
}

Bytes buildPng(const PngHeader& header, ByteView scanlines, ByteView moreChunks) {
    Bytes fields;
    appendField(fields, header.width, 4, ByteOrder::Big);
    appendField(fields, header.height, 4, ByteOrder::Big);
    append(fields, Bytes{header.bitDepth, static_cast<uint8_t>(header.colorType), header.compression, header.filter,
                         header.interlace});
    const Bytes stream = zlibStream(scanlines);

    Bytes png = bytesOf("\x89PNG\r\n\x1A\n");
    append(png, pngChunk("IHDR", fields));
    append(png, moreChunks);
    // Cut at any byte, regardless of the compressed data's structure, so a reader must join both
    // parts before inflating.
    append(png, pngChunk("IDAT", ByteView(stream).from(0, stream.size() / 2)));
    append(png, pngChunk("IDAT", ByteView(stream).from(stream.size() / 2)));
    append(png, pngChunk("IEND", {}));
    return png;
}

}  // namespace Reassembly::test

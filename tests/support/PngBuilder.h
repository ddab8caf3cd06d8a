#pragma once

#include "decoders/png_model/PngFormat.h"
#include "support/Bytes.h"

namespace Reassembly::test {

/// What gzip makes of the bytes, in a zlib wrapper.
[[nodiscard]] Bytes zlibStream(ByteView plain);

/// A chunk with its length and CRC.
[[nodiscard]] Bytes pngChunk(std::string_view name, ByteView data);

/// IHDR, `moreChunks`, the compressed scanlines (each begins with its filter type) in two IDAT chunks, and IEND.
[[nodiscard]] Bytes buildPng(const PngHeader& header, ByteView scanlines, ByteView moreChunks = {});

}  // namespace Reassembly::test

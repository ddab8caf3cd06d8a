/*
 * Checks that the start block opens a WAVE or AVI file, then jumps from chunk to chunk by their
 * sizes until an unknown id, an oversized chunk or a missing block ends the walk.
 */
#include "carving/carvers/SequentialCarverRiff.h"

#include <algorithm>

#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

constexpr size_t kFormTypeOffset = 8;
constexpr size_t kFileHeaderSize = 12;
constexpr size_t kIdSize = 4;
constexpr size_t kChunkHeaderSize = 8;

constexpr std::string_view kKnownChunks[] = {"LIST", "JUNK", "idx1", "fmt ", "data", "fact", "FILT", "movi"};

bool isWaveOrAvi(ByteView header) {
    return header.matches(0, "RIFF") &&
           (header.matches(kFormTypeOffset, "WAVE") || header.matches(kFormTypeOffset, "AVI "));
}

}  // namespace

Carve SequentialCarverRiff::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    if (!file.isLoaded(start)) return blockMissing(file);
    if (!isWaveOrAvi(window.find(start))) return stopped(file);

    uint64_t lastChunk = kFileHeaderSize;
    uint64_t offset = kFileHeaderSize;
    while (const auto bytes = file.peek<kChunkHeaderSize>(offset)) {
        const ByteView chunk = *bytes;
        if (std::ranges::count(kKnownChunks, chunk.from(0, kIdSize).text()) == 0) return stoppedAt(file, lastChunk);
        const uint32_t size = chunk.u32le(kIdSize);
        if (size > INT32_MAX) return stopped(file, lastChunk);
        // Trails `offset` by one chunk. A "fmt " chunk of 16 bytes at 12 puts the next header at
        // 12 + 8 + 16 = 36; if the id there is unknown, the carve stops at 12.
        lastChunk = offset;
        offset += kChunkHeaderSize + size;
    }
    return blockMissingAfter(file, lastChunk);
}

}  // namespace Reassembly

#include "carving/carvers/SequentialCarverPng.h"

#include "carving/carvers/Outcomes.h"
#include "decoders/png_model/PngFormat.h"
#include "utils/Crc32.h"

namespace Reassembly {
namespace {

constexpr size_t kSignatureSize = 8;
constexpr size_t kLengthSize = 4;
constexpr size_t kTypeSize = 4;
constexpr size_t kCrcSize = 4;
constexpr uint32_t kLargestChunk = 4 << 20;

struct Chunk {
    uint64_t offset;
    uint32_t length;
    bool isEnd;

    [[nodiscard]] uint64_t crcOffset() const { return offset + kLengthSize + kTypeSize + length; }
    [[nodiscard]] uint64_t next() const { return crcOffset() + kCrcSize; }
};

/// Nothing when the length and type at `offset` are not loaded, or not those of a chunk.
std::optional<Chunk> readChunk(const io::WindowReader& file, uint64_t offset) {
    const auto header = file.copy<kLengthSize + kTypeSize>(offset);
    if (!header) return std::nullopt;
    const uint32_t length = ByteView(*header).u32be(0);
    const std::string_view type = ByteView(*header).from(kLengthSize).text();

    if (length > kLargestChunk || !isPlausiblePngChunk(type, length)) return std::nullopt;
    return Chunk{offset, length, type == "IEND"};
}

enum class Check { Sound, Damaged, Missing };

Check checkCrc(const io::WindowReader& file, const Chunk& chunk) {
    const auto stored = file.u32(chunk.crcOffset(), ByteOrder::Big);
    if (!stored) return Check::Missing;

    uint32_t crc = 0;
    for (uint64_t offset = chunk.offset + kLengthSize; offset < chunk.crcOffset();) {
        const ByteView piece = file.bytesFrom(offset, chunk.crcOffset() - offset);
        if (piece.empty()) return Check::Missing;
        crc = crc32(piece, crc);
        offset += piece.size();
    }
    return crc == *stored ? Check::Sound : Check::Damaged;
}

/// For a walk that cannot go on at `offset`. At the window's edge, the file gets another chance in the next window.
Carve brokenAt(const io::WindowReader& file, uint64_t offset, uint64_t size) {
    const bool atEdge = !file.holds(offset) || !file.holds(offset + file.blockSize());
    return atEdge ? blockMissing(file, size) : stopped(file, size);
}

}  // namespace

Carve SequentialCarverPng::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    if (!file.isLoaded(start)) return blockMissing(file);

    uint64_t lastSound = kSignatureSize;
    uint64_t offset = kSignatureSize;
    while (const auto chunk = readChunk(file, offset)) {
        const Check check = checkCrc(file, *chunk);
        if (check == Check::Missing) return blockMissing(file, offset);
        // IEND holds nothing, so the picture is whole even when that chunk is damaged.
        if (chunk->isEnd) return endFound(file, check == Check::Sound ? chunk->next() : offset);
        if (check == Check::Damaged) return brokenAt(file, offset, offset);
        lastSound = offset;
        offset = chunk->next();
    }
    return brokenAt(file, offset, lastSound);
}

}  // namespace Reassembly

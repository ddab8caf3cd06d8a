/*
 * Finds the end of two kinds of Canon file by different means. findCiffEnd searches block by block
 * for a signature and accepts a size only if the root offset stored in the last four bytes agrees
 * with it. findCr2End follows the chain of directories, checks their strips in order and remembers
 * the last end that was proven, so that a broken or unloaded part further on still leaves a block
 * to answer with.
 */
#include "decoders/raw/end_finders/RawEndFinderCanon.h"

#include "decoders/raw/CiffSignature.h"
#include "decoders/raw/end_finders/DirectoryWalk.h"

namespace Reassembly {
namespace {

using tiff::Status;

// ---- CRW

bool beginsCrwFile(ByteView block) {
    constexpr size_t kMagicAt = 6;
    return block.matches(kMagicAt, "HEAPCCDR");
}

/// The offset of the first signature that ends in the block at `blockOffset`.
std::optional<uint64_t> findSignatureEndingIn(const io::WindowReader& file, uint64_t blockOffset, ByteView block) {
    // A signature across the boundary has at most kSize - 1 bytes on either side. The seam holds
    // just those, so it cannot contain one that lies wholly in a single block.
    constexpr size_t kOverlap = CiffSignature::kSize - 1;
    uint8_t seam[2 * kOverlap];
    // The seam is searched before the block because a match there has the lower offset. The first
    // test keeps the subtraction from wrapping at offset 0.
    if (blockOffset >= kOverlap && file.read(blockOffset - kOverlap, seam)) {
        if (const auto at = CiffSignature::find(seam)) return blockOffset - kOverlap + *at;
    }
    const auto at = CiffSignature::find(block);
    return at ? std::optional(blockOffset + *at) : std::nullopt;
}

Carve endAfterSignature(const io::WindowReader& file, uint64_t signature) {
    for (const size_t ending : {CiffSignature::kShortEnding, CiffSignature::kLongEnding}) {
        const uint64_t size = signature + ending;
        // The root offset is the file's last four bytes under the ending being tried.
        const auto rootOffset = file.u32(size - sizeof(uint32_t), ByteOrder::Little);
        if (!rootOffset) return {file.missingBlockResult(), file.startBlock()};
        if (*rootOffset == CiffSignature::rootOffsetFor(signature)) {
            return {CarveResult::EndFound, file.lastBlockOf(size)};
        }
    }
    return {CarveResult::Stop, file.startBlock()};
}

// ---- CR2

constexpr size_t kUncompressedIndex = 2;
constexpr size_t kSensorDataIndex = 3;
constexpr size_t kMaxDirectories = 5;

struct Strip {
    Status status = Status::Ok;
    tiff::JpegMarkers markers;
    uint64_t end = 0;
};

/// The one strip, or JPEG stream, of a CR2 directory.
Strip checkStrip(const tiff::Reader& reader, const tiff::Directory& directory, size_t index) {
    const auto strip = reader.firstStream(directory);
    if (!strip) return {Status::Missing, {}};
    // An end of 0 is what firstStream gives for a directory without a stream; the directory's own
    // status then decides.
    if (strip->end() == 0) return {directory.status, {}};
    if (strip->offset > INT32_MAX || strip->length > INT32_MAX) return {Status::Malformed, {}};

    const auto markers = reader.jpegMarkers(*strip);
    if (!markers || !reader.has(strip->end())) return {Status::Missing, {}};
    // The third directory's strip is not JPEG-coded, so it counts as if both markers were there
    // and can still become the proven end.
    return {directory.status, index == kUncompressedIndex ? tiff::JpegMarkers{true, true} : *markers, strip->end()};
}

}  // namespace

Carve RawEndFinderCanon::findCiffEnd(const io::WindowReader& file) {
    for (uint64_t offset = 0;; offset += file.blockSize()) {
        const ByteView block = file.restOfBlock(offset);
        if (block.empty()) return {file.missingBlockResult(), file.startBlock()};
        // Whatever lies beyond belongs to that file, and searching it for every header would take quadratic time.
        if (offset > 0 && beginsCrwFile(block)) return {CarveResult::Stop, file.startBlock()};
        if (const auto signature = findSignatureEndingIn(file, offset, block)) {
            return endAfterSignature(file, *signature);
        }
    }
}

Carve RawEndFinderCanon::findCr2End(const io::WindowReader& file) {
    if (!hasFirstTwoBlocks(file)) return {file.missingBlockResult(), file.startBlock()};
    const tiff::Reader reader(file, ByteOrder::Little);
    if (reader.firstOffset() > file.blockSize()) return {CarveResult::Stop, file.startBlock()};

    const std::vector<tiff::Directory> chain = reader.chain();
    uint64_t provenEnd = 0;  // Of the last strip before the one in hand that ended as it should.
    for (size_t index = 0; index < std::min(chain.size(), kMaxDirectories); ++index) {
        const tiff::Directory& directory = chain[index];
        const Strip strip = checkStrip(reader, directory, index);
        if (strip.status == Status::Malformed) break;
        if (strip.status == Status::Missing || !directory.next) {
            return {file.missingBlockResult(), file.blockOf(provenEnd)};
        }

        // Only the last directory of the chain can prove the end, and not before the fourth.
        if (directory.next == 0u && index >= kSensorDataIndex && strip.markers.both()) {
            // A fifth directory's strip may lie before the sensor data or after them.
            const uint64_t end = index > kSensorDataIndex ? std::max(provenEnd, strip.end) : strip.end;
            // With a proven end of 9000 and a fifth strip that ends at 2000, the end is 9000.
            return {CarveResult::EndFound, file.blockOf(end)};
        }
        // The end marker is enough here. A link that does not lead forward proves nothing, and
        // chain() follows it no further.
        if (strip.markers.end && *directory.next > directory.offset) provenEnd = strip.end;
    }
    return {CarveResult::Stop, file.blockOf(provenEnd)};
}

}  // namespace Reassembly

#include "carving/carvers/SequentialCarverMp3.h"

#include "carving/carvers/MpegFrameHeader.h"
#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

constexpr char kFirstSyncByte = '\xFF';
constexpr uint64_t kBlocksToSearchAfterTag = 5;

Carve walkFrames(const io::WindowReader& file, uint64_t offset) {
    uint64_t lastFrame = 0;
    while (file.holds(offset)) {
        lastFrame = offset;
        const auto bits = file.u32(offset, ByteOrder::Big);
        if (!bits || !file.holds(offset + file.blockSize())) break;

        const MpegFrameHeader header(*bits);
        // Foreign bytes: the file may be fragmented here, so this block is not counted as its own.
        if (!header.hasSync()) return stopped(file, offset - offset % file.blockSize());
        const auto length = header.frameLength();
        if (!length) return stopped(file, offset);
        offset += *length;
    }
    return blockMissingAfter(file, lastFrame);
}

}  // namespace

Carve SequentialCarverMp3::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    if (!file.restOfBlock(0).matches(0, "ID3")) return walkFrames(file, 0);

    for (uint64_t offset = 0; offset < kBlocksToSearchAfterTag * file.blockSize(); offset += file.blockSize()) {
        const ByteView block = file.restOfBlock(offset);
        if (block.empty()) return blockMissing(file, offset);
        const size_t firstFrame = block.text().find(kFirstSyncByte);
        if (firstFrame != std::string_view::npos) return walkFrames(file, offset + firstFrame);
    }
    return stopped(file);
}

}  // namespace Reassembly

#include "carving/carvers/SequentialCarverBmp.h"

#include "carving/carvers/Outcomes.h"
#include "decoders/bmp_model/DecoderBmp.h"

namespace Reassembly {

Carve SequentialCarverBmp::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    const ByteView block = window.find(start);
    if (block.empty()) return blockMissing(file);

    const auto size = checkBmpHeader(block);
    return size && *size <= block.size() ? endFound(file, *size) : stopped(file);
}

}  // namespace Reassembly

/*
 * Supplies the defaults for carvers that need no configuration and know only headers: other starts
 * stop at once, at the start block.
 */
#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

bool SequentialCarver::configure(const Configuration&) {
    return true;
}

Carve SequentialCarver::carveFromKeyword(const io::MediaStream&, BlockNumber start, std::string_view, uint32_t) {
    return {CarveResult::Stop, start};
}

Carve SequentialCarver::carveFromBlock(const io::MediaStream&, BlockNumber start) {
    return {CarveResult::Stop, start};
}

}  // namespace Reassembly

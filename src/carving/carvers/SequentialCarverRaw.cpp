/*
 * Passes each carve of a camera raw file to the end finder of its format and returns the answer
 * unchanged. The braces build the finder's argument from the window and the start block, so
 * nothing is kept between calls. CIFF and CR2 share one finder class with a function for each; the
 * other formats have a class of their own with a single `findEnd()`.
 */
#include "carving/carvers/SequentialCarverRaw.h"

#include "decoders/raw/end_finders/RawEndFinderArw.h"
#include "decoders/raw/end_finders/RawEndFinderCanon.h"
#include "decoders/raw/end_finders/RawEndFinderDng.h"
#include "decoders/raw/end_finders/RawEndFinderNef.h"
#include "decoders/raw/end_finders/RawEndFinderOrf.h"

namespace Reassembly {

Carve SequentialCarverRawCiff::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return RawEndFinderCanon::findCiffEnd({window, start});
}

Carve SequentialCarverRawCr2::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return RawEndFinderCanon::findCr2End({window, start});
}

Carve SequentialCarverRawNef::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return RawEndFinderNef::findEnd({window, start});
}

Carve SequentialCarverRawOrf::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return RawEndFinderOrf::findEnd({window, start});
}

Carve SequentialCarverRawDng::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return RawEndFinderDng::findEnd({window, start});
}

Carve SequentialCarverRawArw::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return RawEndFinderArw::findEnd({window, start});
}

}  // namespace Reassembly

/*
 * Runs the TIFF end finder first, for it also tells the file's type, and then lets the finder of a
 * recognised camera format search again from the same reader.
 */
#include "carving/carvers/SequentialCarverRawTiff.h"

#include "decoders/raw/end_finders/RawEndFinderArw.h"
#include "decoders/raw/end_finders/RawEndFinderCanon.h"
#include "decoders/raw/end_finders/RawEndFinderDng.h"
#include "decoders/raw/end_finders/RawEndFinderNef.h"
#include "decoders/raw/end_finders/RawEndFinderTiff.h"

namespace Reassembly {

Carve SequentialCarverRawTiff::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    const auto [carve, type] = RawEndFinderTiff::findEnd(file);
    // Stored before the switch, since every branch returns.
    detectedType_ = type;
    switch (type) {
        case FileType::Cr2: return RawEndFinderCanon::findCr2End(file);
        case FileType::Nef: return RawEndFinderNef::findEnd(file);
        case FileType::Dng: return RawEndFinderDng::findEnd(file);
        case FileType::Arw: return RawEndFinderArw::findEnd(file);
        // For any other type, the first search's answer stands.
        default: return carve;
    }
}

}  // namespace Reassembly

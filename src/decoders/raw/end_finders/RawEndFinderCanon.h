#pragma once

#include "io/WindowReader.h"

namespace Reassembly {

/// Finds the end of a Canon raw file in the window. Like every end finder it keeps no state and needs no set-up.
class RawEndFinderCanon {
public:
    /// A CRW file ends with its root directory, which is found by searching the blocks in turn.
    [[nodiscard]] static Carve findCiffEnd(const io::WindowReader& file);

    /// A CR2 file ends with the sensor data, the JPEG-coded strip of its fourth directory.
    [[nodiscard]] static Carve findCr2End(const io::WindowReader& file);
};

}  // namespace Reassembly

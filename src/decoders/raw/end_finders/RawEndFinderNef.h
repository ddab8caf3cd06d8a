#pragma once

#include "io/WindowReader.h"

namespace Reassembly {

/// Follows a Nikon NEF file in the window as far as its JPEG preview.
class RawEndFinderNef {
public:
    /// Never answers `EndFound`: the sensor data come later, and the size carver adds them.
    [[nodiscard]] static Carve findEnd(const io::WindowReader& file);
};

}  // namespace Reassembly

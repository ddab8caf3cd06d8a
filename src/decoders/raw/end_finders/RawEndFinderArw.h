#pragma once

#include "io/WindowReader.h"

namespace Reassembly {

/// Follows a Sony ARW file in the window as far as its JPEG preview.
class RawEndFinderArw {
public:
    /// Never answers `EndFound`: the sensor data come later, and the size carver adds them.
    [[nodiscard]] static Carve findEnd(const io::WindowReader& file);
};

}  // namespace Reassembly

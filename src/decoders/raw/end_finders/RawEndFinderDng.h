#pragma once

#include "io/WindowReader.h"

namespace Reassembly {

/// Finds the end of a DNG file, or of a raw file laid out like one, in the window.
class RawEndFinderDng {
public:
    /// Only JPEG-coded tiles or previews prove an end.
    [[nodiscard]] static Carve findEnd(const io::WindowReader& file);
};

}  // namespace Reassembly

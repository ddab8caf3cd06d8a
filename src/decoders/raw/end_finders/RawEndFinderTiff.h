#pragma once

#include "io/WindowReader.h"
#include "utils/FileType.h"

namespace Reassembly {

/// Finds the end of a plain TIFF file in the window, and tells it from the raw formats that begin the same way.
class RawEndFinderTiff {
public:
    struct Finding {
        Carve carve;
        /// `Tiff`, or the format whose finder should be asked instead: `Cr2`, `Nef`, `Arw` or `Dng`, which also
        /// stands for the other makers that the DNG finder serves. With those four the result is `Stop`.
        FileType detectedType = FileType::Tiff;
    };

    /// Only JPEG-coded data proves an end. Any other file stops at its first block, for the size carver to finish.
    [[nodiscard]] static Finding findEnd(const io::WindowReader& file);
};

}  // namespace Reassembly

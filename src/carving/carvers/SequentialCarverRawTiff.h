#pragma once

#include "carving/carvers/SequentialCarver.h"
#include "utils/FileType.h"

namespace Reassembly {

/// Finds the end of a TIFF file, or of the camera raw file that it turns out to be.
class SequentialCarverRawTiff final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;

    /// What the last carve recognised: `Tiff`, `Cr2`, `Nef`, `Dng` or `Arw`.
    [[nodiscard]] FileType detectedType() const { return detectedType_; }

private:
    FileType detectedType_ = FileType::Tiff;
};

}  // namespace Reassembly

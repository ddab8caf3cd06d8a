#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Compound files, the container of the older Word, Excel and PowerPoint documents. A block that is missing for good
/// is a failure.
class SequentialCarverMsOffice final : public SequentialCarver {
public:
    /// Sizes the file by the sectors that its allocation table has in use.
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;

    /// Recognises a picture that is embedded in a document, and the directory of a small Word document.
    [[nodiscard]] Carve carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                         uint32_t hitOffset) override;
};

}  // namespace Reassembly

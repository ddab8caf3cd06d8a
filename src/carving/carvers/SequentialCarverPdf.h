#pragma once

#include <optional>

#include "carving/carvers/SequentialCarver.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// Finds the end of a PDF by the length that a linearized file declares, or by going from stream to stream.
class SequentialCarverPdf final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;

    /// The walk from stream to stream, begun at the header or at an "endstream". It never reports `EndFound`.
    [[nodiscard]] Carve carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                         uint32_t hitOffset) override;

    /// Where `pattern` first occurs in `text`.
    [[nodiscard]] static std::optional<size_t> findPattern(ByteView text, std::string_view pattern);
};

}  // namespace Reassembly

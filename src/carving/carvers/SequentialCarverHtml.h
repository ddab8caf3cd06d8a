#pragma once

#include "carving/carvers/SequentialCarver.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// Keeps blocks of HTML together that a tag or an element spans.
class SequentialCarverHtml final : public SequentialCarver {
public:
    /// Goes on for as long as each block ends inside a tag. Fails when the start block is not loaded.
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;

    /// Takes the next block when the paragraph or anchor at the hit closes after the start block. A block that is
    /// missing for good is a failure.
    [[nodiscard]] Carve carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                         uint32_t hitOffset) override;

    /// True when the last angle bracket near the end of a block opens a tag.
    [[nodiscard]] static bool endsInsideTag(ByteView block);
    /// True when the first angle bracket near the start of a block closes a tag.
    [[nodiscard]] static bool beginsInsideTag(ByteView block);
};

}  // namespace Reassembly

#pragma once

#include <optional>
#include <string_view>

#include "decoders/shared/RecoveredFile.h"
#include "utils/Flags.h"

namespace Reassembly {

/// The parts of a `RecoveredFile` that a caller asks for. A decoder ignores those that its format lacks.
enum DecodeFlag : uint32_t {
    DecodeMetadata = 0x01,
    DecodeThumbnails = 0x02,
    DecodeReserved = 0x04,  ///< Asks for nothing.
    DecodeProperties = 0x08,
    DecodePreview = 0x10,  ///< `images`
    DecodeFileSize = 0x40,
};

using DecodeFlags = Flags<DecodeFlag>;

/// Looks into a file of one format. For one thread at a time.
class Decoder {
public:
    virtual ~Decoder() = default;

    /// Adds to `result` what `flags` ask for. `data` is the whole file, perhaps with the rest of its last block, and
    /// must outlive `result`; `blockSize` is the partition's cluster size. False when nothing was found: `result` is
    /// then to be discarded.
    [[nodiscard]] virtual bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) = 0;

    /// The value of the first entry with exactly that name. Borrowed from the list.
    [[nodiscard]] static std::optional<std::string_view> findPropertyValue(const PropertyList& list,
                                                                           std::string_view name);
    /// The decimal number with which that value begins; 0 when there is none.
    [[nodiscard]] static int64_t findPropertyNumber(const PropertyList& list, std::string_view name);

    /// Gives `image`, whose width and height are set, a BMP of its own with the picture in `strip`: 8-bit R, G, B,
    /// rows from the top. False when the strip is too short, or the picture empty or too large.
    [[nodiscard]] static bool stripToBmp(ByteView strip, ImageBuffer& image);
};

}  // namespace Reassembly

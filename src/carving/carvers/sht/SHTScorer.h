#pragma once

#include <cstdint>
#include <optional>

#include "decoders/jpeg_model/SeamMeasures.h"
#include "io/BlockRange.h"
#include "utils/ByteView.h"

namespace Reassembly {

struct JpegDecodeStatus;

enum class ScoreStatus : int32_t {
    TooLarge = 1,
    DecoderError = 2,
    NotScoredYet = 4,  ///< In the headers or the first row of MCUs, which has no row above it.
    Scored = 5,
    EndOfImage = 6,
};

inline constexpr double kWorstScore = 1;

struct BlockScore {
    ScoreStatus status;
    double score;  ///< From 0, a perfect continuation, to 1.
    /// The block is nothing but zeros. Those decode in any image, to a flat pattern that joins itself seamlessly, so
    /// the score is no evidence. A scorer may also refuse them as data of the image.
    bool isBlank = false;
};

/// Judges, block after block, how well each continues an image. Serves one image at a time.
class SHTScorer {
public:
    virtual ~SHTScorer() = default;

    /// Starts on the image whose first block is `headerId`. False when there is no memory.
    virtual bool begin(BlockNumber headerId) = 0;
    /// The bytes must stay valid until `release`.
    virtual BlockScore score(BlockNumber block, ByteView bytes) = 0;

    [[nodiscard]] virtual uint32_t getDecodedMcuCount() const = 0;
    /// 0 until the image's size is known.
    [[nodiscard]] virtual uint32_t getMcusPerRow() const = 0;

    /// How the seam that MCU `mcu` begins compares with the picture's joins around it, once the rows around it are
    /// decoded (see `JpegOutputBuffer::seamContrast`); nothing where the scorer cannot tell.
    [[nodiscard]] virtual std::optional<jpeg::SeamContrast> seamContrast(uint32_t /*mcu*/) const {
        return std::nullopt;
    }
    /// Lets go of what `seamContrast` needs of the rows of MCUs above `row`.
    virtual void keepSeamsFrom(uint32_t /*row*/) {}

    /// Replaces the decoder with a fresh one. False when there is no memory.
    virtual bool reset() = 0;
    /// Drops the decoder.
    virtual void release() = 0;
    [[nodiscard]] virtual JpegDecodeStatus getStatus() const = 0;
};

}  // namespace Reassembly

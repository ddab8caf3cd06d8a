#pragma once

#include <memory>

#include "carving/carvers/sht/SHTScorer.h"

namespace Reassembly {

/// Scores each block by the JPEG decoder's seam score. A block of zeros in the image data of a sequential image whose
/// tables do not code flat blocks as zeros is a decoder error.
class SHTScorerJpeg final : public SHTScorer {
public:
    SHTScorerJpeg();
    ~SHTScorerJpeg() override;

    bool begin(BlockNumber headerId) override;
    BlockScore score(BlockNumber block, ByteView bytes) override;
    [[nodiscard]] uint32_t getDecodedMcuCount() const override;
    [[nodiscard]] uint32_t getMcusPerRow() const override;
    [[nodiscard]] std::optional<jpeg::SeamContrast> seamContrast(uint32_t mcu) const override;
    void keepSeamsFrom(uint32_t row) override;
    bool reset() override;
    void release() override;
    [[nodiscard]] JpegDecodeStatus getStatus() const override;

    void setIgnoreZeroes(bool ignore) { ignoreZeroes_ = ignore; }
    /// Bytes read so far: once the end of the image is reached, the length of the photo.
    [[nodiscard]] uint64_t bytesConsumed() const;

private:
    struct Image;

    std::unique_ptr<Image> image_;  ///< Null when released.
    bool ignoreZeroes_ = false;
};

}  // namespace Reassembly

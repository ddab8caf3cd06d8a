#include "carving/carvers/sht/SHTScorerJpeg.h"

#include <algorithm>
#include <new>

#include "carving/carvers/sht/JpegLimits.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "utils/Diagnostics.h"
#include "utils/Zeros.h"

namespace Reassembly {
namespace {

/// A run of zero bits is what an encoder writes for a flat area where the image's tables give their code of all zeros,
/// the first, to a DC difference of 0 and to the end of the block. Under other tables zeros decode to blocks that no
/// encoder writes, and a block of them is wiped or foreign data.
bool codesFlatBlocksAsZeros(const JpegDecoderState& state) {
    return std::ranges::all_of(state.scanHeader.componentIndexes(), [&](uint8_t index) {
        const jpeg::Component& component = state.frame.components[index];
        return state.dcRawTables[component.dcTable].symbols[0] == 0 &&
               state.acRawTables[component.acTable].symbols[0] == 0;
    });
}

}  // namespace

struct SHTScorerJpeg::Image {
    JpegDecoderState decoder;
    JpegDecodeStatus status;
    BlockNumber headerId = kNoBlock;
};

SHTScorerJpeg::SHTScorerJpeg() {
    reset();
}

SHTScorerJpeg::~SHTScorerJpeg() = default;

bool SHTScorerJpeg::begin(BlockNumber headerId) {
    if (!reset()) return false;
    image_->headerId = headerId;
    return true;
}

BlockScore SHTScorerJpeg::score(BlockNumber /*block*/, ByteView bytes) {
    if (!image_) return {ScoreStatus::DecoderError, kWorstScore};
    JpegDecodeStatus& status = image_->status;
    const bool geometryKnown = getMcusPerRow() != 0;
    if (geometryKnown && ignoreZeroes_) status.options.zeroHandlingOption = kIgnoreZeroesOption;

    const bool decoded = decodeJpegBuffer(image_->decoder, bytes, status) && !isError(status.status);
    if (isTooLarge(status)) {
        diagnose("_ERROR_ SHTScorerJpeg jpeg is too large: HID: ", image_->headerId, "  ", status.width, " x ",
                 status.height);
        return {ScoreStatus::TooLarge, kWorstScore};
    }
    if (!decoded) return {ScoreStatus::DecoderError, kWorstScore};
    if (status.status == JpegStatusCode::Complete) return {ScoreStatus::EndOfImage, status.score};
    if (!geometryKnown || status.mcusDecoded <= getMcusPerRow()) return {ScoreStatus::NotScoredYet, 0};
    const bool blank = isAllZeros(bytes);
    if (blank && !ignoreZeroes_ && !status.progressive && !codesFlatBlocksAsZeros(image_->decoder)) {
        return {ScoreStatus::DecoderError, kWorstScore};
    }
    return {ScoreStatus::Scored, status.score, blank};
}

uint32_t SHTScorerJpeg::getDecodedMcuCount() const {
    return image_ ? image_->status.mcusDecoded : 0;
}

uint32_t SHTScorerJpeg::getMcusPerRow() const {
    return image_ ? mcusPerRow(image_->status) : 0;
}

std::optional<jpeg::SeamContrast> SHTScorerJpeg::seamContrast(uint32_t mcu) const {
    return image_ && image_->decoder.output ? image_->decoder.output->seamContrast(mcu) : std::nullopt;
}

void SHTScorerJpeg::keepSeamsFrom(uint32_t row) {
    if (image_ && image_->decoder.output) image_->decoder.output->keepSeamsFrom(row);
}

uint64_t SHTScorerJpeg::bytesConsumed() const {
    return image_ ? image_->decoder.input.consumed() : 0;
}

bool SHTScorerJpeg::reset() {
    release();
    try {
        image_ = std::make_unique<Image>();
        // The break detector compares the seams at which a tail may begin with the picture's joins beside them.
        image_->status.options.keepSeamsFromRow = 0;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void SHTScorerJpeg::release() {
    image_.reset();
}

JpegDecodeStatus SHTScorerJpeg::getStatus() const {
    return image_ ? image_->status : JpegDecodeStatus();
}

}  // namespace Reassembly

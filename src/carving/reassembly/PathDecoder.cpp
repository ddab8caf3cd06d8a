#include "carving/reassembly/PathDecoder.h"

#include <vector>

#include "carving/carvers/sht/JpegLimits.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr uint32_t kGuessedMcusPerRow = 100;

}  // namespace

PathDecoder::PathDecoder(const JpegReassemblySettings& settings) {
    status_.options.zeroHandlingOption = settings.ignore_zeroes != 0 ? kIgnoreZeroesOption : 0;
}

bool PathDecoder::decodePath(const Path& path) {
    const auto gained = static_cast<ptrdiff_t>(path.fragments().size() - elementsDecoded_);
    if (gained == 0) return elementsDecoded_ > 0;
    const std::vector<const Fragment*> elements(std::prev(path.end(), gained), path.end());
    elementsDecoded_ = path.fragments().size();

    status_.options.noScore = true;
    const bool decoded = decodeJpegFragments(state_, elements, status_) && !isError(status_.status);
    if (isTooLarge(status_)) {
        diagnose("_ERROR_ jpegreassembly validate failed for header (too large) ", path.getHeader()->id());
        return false;
    }
    return decoded && !status_.progressive;
}

std::optional<double> PathDecoder::decode(const Fragment& fragment, double limit) {
    status_.options.scoreLimit = limit;
    status_.options.noScore = false;
    if (!decodeJpegFragment(state_, fragment, status_) || isError(status_.status)) return std::nullopt;
    return status_.score;
}

bool PathDecoder::hasFirstRow() const {
    return reachedScan() && mcusDecoded() >= mcusPerRow();
}

uint32_t PathDecoder::mcusPerRow() const {
    return status_.mcuWidth == 0 ? kGuessedMcusPerRow : Reassembly::mcusPerRow(status_);
}

}  // namespace Reassembly

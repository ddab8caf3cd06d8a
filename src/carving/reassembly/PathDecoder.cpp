#include "carving/reassembly/PathDecoder.h"

#include <vector>

#include "carving/carvers/sht/HeaderStructure.h"
#include "carving/carvers/sht/JpegLimits.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr uint32_t kGuessedMcusPerRow = 100;
/// More than the segments before any photo's image data take up.
constexpr size_t kMostSegmentBytes = 4 << 20;

/// Appends the fragment's bytes to `to` until it holds `size`.
void appendBytes(std::vector<uint8_t>& to, const Fragment& fragment, size_t size) {
    for (const MemoryBlock* block : fragment.blocks()) {
        if (to.size() >= size) return;
        const auto bytes = block->buffer();
        to.insert(to.end(), bytes.begin(),
                  bytes.begin() + static_cast<ptrdiff_t>(std::min(bytes.size(), size - to.size())));
    }
}

}  // namespace

PathDecoder::PathDecoder(const JpegReassemblySettings& settings) : unprovenScore_(settings.threshold_ignore_match) {
    status_.options.zeroHandlingOption = settings.ignore_zeroes != 0 ? kIgnoreZeroesOption : 0;
}

bool PathDecoder::decodePath(const Path& path) {
    const auto gained = static_cast<ptrdiff_t>(path.fragments().size() - elementsDecoded_);
    if (gained == 0) return elementsDecoded_ > 0;
    const std::vector<const Fragment*> elements(std::prev(path.end(), gained), path.end());
    elementsDecoded_ = path.fragments().size();

    status_.options.noScore = true;
    std::span<const Fragment* const> rest(elements);
    bool decoded = true;
    // One by one while in the segments, where each join must be shown.
    while (decoded && !rest.empty() && !reachedScan()) {
        decoded = decodeInSegments(*rest.front()).has_value();
        rest = rest.subspan(1);
    }
    if (decoded && !rest.empty()) decoded = decodeJpegFragments(state_, rest, status_) && !isError(status_.status);
    if (isTooLarge(status_)) {
        diagnose("_ERROR_ jpegreassembly validate failed for header (too large) ", path.getHeader()->id());
        return false;
    }
    return decoded && !status_.progressive;
}

bool PathDecoder::adoptPath(const Path& path) {
    if (isTooLarge(status_) || status_.progressive) return false;
    elementsDecoded_ = path.fragments().size();
    status_.options.noScore = true;
    if (state_.output) state_.output->forgetSeams();
    return true;
}

std::optional<double> PathDecoder::decode(const Fragment& fragment, double limit) {
    status_.options.noLaterScores = false;
    return decodeScored(fragment, limit);
}

std::optional<double> PathDecoder::decodeOnward(const Fragment& fragment, const FragmentPool::Set& pool, double limit) {
    status_.options.noLaterScores = true;
    std::optional<double> score = decodeScored(fragment, limit);
    const Fragment* previous = &fragment;
    for (auto next = pool.upper_bound(&fragment); score && !reachedScan() && next != pool.end(); ++next) {
        if (isGapBetween(*previous, **next)) break;
        score = decodeScored(**next, limit);
        previous = *next;
    }
    return score;
}

std::optional<double> PathDecoder::scoreOnward(const Fragment& fragment, const FragmentPool::Set& pool, double limit) {
    // Before the image data a continuation is judged by the structure of its segments, which is read whole.
    status_.options.stopWhenScored = reachedScan();
    const std::optional<double> score = decodeOnward(fragment, pool, limit);
    status_.options.stopWhenScored = false;
    return score;
}

bool PathDecoder::decodeRest() {
    if (!hasRest()) return true;
    status_.options.noScore = true;
    return continueJpegDecode(state_, status_) && !isError(status_.status) && !endsUnlikeItsPicture();
}

std::optional<double> PathDecoder::decodeScored(const Fragment& fragment, double limit) {
    status_.options.scoreLimit = limit;
    status_.options.noScore = false;
    if (!reachedScan()) return decodeInSegments(fragment);
    if (!decodeJpegFragment(state_, fragment, status_) || isError(status_.status) || endsUnlikeItsPicture()) {
        return std::nullopt;
    }
    return status_.score;
}

// A piece of another file can give the last MCUs, which may be scored on a few pixels only, as well as the photo's
// own. It shows itself in two ways. A picture of one scan ends with its last MCU: what follows it in the same piece is
// the end marker, after fill or stray bytes, whereas such a piece may run on into a segment, with bytes of its own
// still unread. And an encoder fills the rest of the last byte with ones before the marker that follows a scan, where
// such a piece ends with whatever bits it had.
bool PathDecoder::endsUnlikeItsPicture() const {
    const bool isLastScanDone = !state_.multiScan && state_.phase == jpeg::Phase::Markers && state_.output &&
                                state_.mcuCount == state_.scan.totalMcus();
    // The first byte of the end marker may end the piece.
    const bool runsOn =
        isLastScanDone && status_.status == JpegStatusCode::NeedsMoreData && state_.input.remaining() > 1;
    return runsOn || !state_.scanEndFilledWithOnes;
}

std::optional<double> PathDecoder::decodeInSegments(const Fragment& fragment) {
    const io::BlockRange blocks = fragment.blockRange();
    // The header walk ended the header where its structure stopped vouching for the bytes, so what follows the header
    // needs showing even where it follows on the medium.
    const bool isJoin = lastBlock_ && (isAfterHeader_ || blocks.first() != *lastBlock_ + 1);
    if (!lastBlock_ && fragment.isHeader()) headerEndShown_ = static_cast<const Header&>(fragment).endShown();
    // Two joins that nothing has shown yet would leave too much to chance.
    if (isJoin && unprovenJoin_) return std::nullopt;
    if (isJoin) isBreakKnown_ = !isAfterHeader_ || headerEndShown_;
    isAfterHeader_ = !lastBlock_;
    const uint64_t join = segments_->size();
    if (!decodeJpegFragment(state_, fragment, status_) || isError(status_.status)) return std::nullopt;
    lastBlock_ = blocks.last();
    if (isJoin) unprovenJoin_ = join;

    if (!unprovenJoin_) {
        if (!reachedScan()) keepSegments(fragment, kMostSegmentBytes);
        return status_.score;
    }
    if (segments_->size() >= kMostSegmentBytes) return std::nullopt;
    const Bytes& bytes = withSegments(fragment);
    const HeaderStructure structure(bytes, *unprovenJoin_);
    if (structure.contradiction()) return std::nullopt;
    if (!reachedScan()) {
        // Nothing is wrong yet, but nothing is shown either: the continuation may be kept, but never for its score.
        segments_ = std::make_shared<const Bytes>(bytes);
        return unprovenScore_;
    }
    if (!structure.vouchesFor(*unprovenJoin_)) return std::nullopt;
    // The continuation is taken as before, since it is the likeliest, but it cannot prove its photo.
    if (!structure.vouchesFor(*unprovenJoin_, isBreakKnown_)) hasUnshownJoin_ = true;
    unprovenJoin_.reset();
    hasShownJoin_ = true;
    return status_.score;
}

const PathDecoder::Bytes& PathDecoder::withSegments(const Fragment& fragment) {
    Trial& trial = *trial_;
    if (trial.segments != segments_) {
        trial.segments = segments_;
        trial.bytes = *segments_;
    }
    trial.bytes.resize(segments_->size());
    appendBytes(trial.bytes, fragment,
                reachedScan() ? std::max<size_t>(status_.headerLength, trial.bytes.size()) : kMostSegmentBytes);
    return trial.bytes;
}

void PathDecoder::keepSegments(const Fragment& element, size_t size) {
    if (segments_->size() >= size) return;
    auto bytes = std::make_shared<Bytes>(*segments_);
    appendBytes(*bytes, element, size);
    segments_ = std::move(bytes);
}

bool PathDecoder::hasFirstRow() const {
    return reachedScan() && mcusDecoded() >= mcusPerRow();
}

uint32_t PathDecoder::mcusPerRow() const {
    return status_.mcuWidth == 0 ? kGuessedMcusPerRow : Reassembly::mcusPerRow(status_);
}

void PathDecoder::keepSeamsFrom(uint32_t row) {
    if (state_.output) state_.output->keepSeamsFrom(row);
}

std::optional<jpeg::SeamContrast> PathDecoder::seamContrast(uint32_t mcu) const {
    return state_.output ? state_.output->seamContrast(mcu) : std::nullopt;
}

}  // namespace Reassembly

#include "carving/reassembly/SequentialExtension.h"

#include <algorithm>
#include <utility>

#include "carving/carvers/sht/JoinStatistics.h"
#include "carving/carvers/sht/SeamContrast.h"
#include "utils/Zeros.h"

namespace Reassembly {
namespace {

/// After more rejections in a row than these, a very bad seam declares the break.
constexpr size_t kToleratedRejections = 2;

/// Judges the seams of a run of fragments, and knows how many from its start belong to the image.
class SeamJudge {
public:
    SeamJudge(const JpegReassemblySettings& settings, const PathDecoder& decoder, bool isAdjacent)
        : settings_(settings),
          mcusPerRow_(decoder.mcusPerRow()),
          acceptedMcus_(decoder.mcusDecoded()),
          padding_(isAdjacent ? settings.padding_sequential : 0) {}

    /// True when the fragment is accepted, with any that were rejected since the last one accepted.
    bool weigh(double score, uint32_t mcusDecoded) {
        if (foundBreak_) return false;
        const double threshold = rejected_ > 0 ? settings_.threshold_low : settings_.threshold_sequential;
        if (score <= threshold + std::exchange(padding_, 0)) {
            accepted_ += std::exchange(rejected_, 0) + 1;
            acceptedMcus_ = mcusDecoded;
            return true;
        }
        ++rejected_;
        foundBreak_ = (rejected_ > kToleratedRejections && score > settings_.threshold_ignore_match) ||
                      mcusDecoded - acceptedMcus_ > mcusPerRow_;
        return false;
    }

    [[nodiscard]] size_t accepted() const { return accepted_; }

private:
    const JpegReassemblySettings& settings_;
    uint32_t mcusPerRow_;
    uint32_t acceptedMcus_;
    double padding_;
    size_t accepted_ = 0;
    size_t rejected_ = 0;  ///< Since the last one accepted.
    bool foundBreak_ = false;
};

/// A block of zeros decodes to whatever pattern the tables give: its seams weigh nothing, and it may stand where the
/// image's own data was wiped.
bool holdsBlankBlock(const Fragment& fragment) {
    return std::ranges::any_of(fragment.blocks(), [](const MemoryBlock* block) { return isAllZeros(block->buffer()); });
}

int64_t firstBlockSize(const Fragment& fragment) {
    return fragment.blocks().empty() ? 0 : std::ssize(fragment.blocks().front()->buffer());
}

/// A fragment of a run whose seam scored too rough to accept, or far worse than the one before it, and where that
/// seam lies.
struct RoughSeam {
    size_t index;
    TailSeam seam;  ///< In bytes from the run's start.
};

/// Weighs the rough seams of a run against the picture's joins beside them, to find where another picture's tail
/// begins: from the seams that the decoder keeps as it goes on, and those too near the join for that from the path
/// decoded once more.
class TailFinder {
public:
    TailFinder(const SearchContext& context, const Path& path, PathDecoder& decoder)
        : context_(context), path_(path), decoder_(decoder) {
        if (decoder.reachedScan() && decoder.mcusPerRow() != 0) {
            decoder.keepSeamsFrom(decoder.mcusDecoded() / decoder.mcusPerRow());
        }
    }

    void add(size_t index, TailSeam seam) { pending_.push_back({index, seam}); }

    /// Weighs the seams whose rows are whole, and lets the decoder forget the rows that no seam will need. The first
    /// fragment from which another picture's tail is known to begin so far.
    std::optional<size_t> weighDecodedSeams() {
        weigh(false);
        return firstForeign_;
    }

    /// Once the run has ended: the first fragment from which another picture's tail begins.
    std::optional<size_t> findTail(std::span<const Fragment* const> run) {
        weigh(true);
        std::vector<TailSeam> seams;
        for (const RoughSeam& rough : nearJoin_) {
            if (rough.index < firstForeign_.value_or(run.size())) seams.push_back(rough.seam);
        }
        if (const auto foreign = seams.empty() ? std::nullopt
                                               : context_.foreignTails.firstForeignTail(
                                                     path_, *run.front(), context_.pool.fullSet(), seams)) {
            return nearJoin_[*foreign].index;
        }
        return firstForeign_;
    }

private:
    void weigh(bool atEnd) {
        const uint32_t perRow = decoder_.mcusPerRow();
        if (perRow == 0) return;
        const uint32_t rows = decoder_.mcusDecoded() / perRow;
        size_t weighed = 0;
        for (const RoughSeam& rough : pending_) {
            const auto contrast = decoder_.seamContrast(rough.seam.mcu);
            // A seam that gets no contrast from the kept seams was too near the join for them.
            if (!contrast && !atEnd && mayYetBeWeighed(rough.seam.mcu, perRow, rows)) break;
            if (!contrast) nearJoin_.push_back(rough);
            if (contrast && !firstForeign_ && isForeignSeam(*contrast, rough.seam.doubt)) firstForeign_ = rough.index;
            ++weighed;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(weighed));
        // The row above the first seam still to be weighed, or above the row in progress.
        const uint32_t needed = pending_.empty() ? rows : pending_.front().seam.mcu / perRow;
        decoder_.keepSeamsFrom(firstRowToKeepFor(needed));
    }

    const SearchContext& context_;
    const Path& path_;
    PathDecoder& decoder_;
    std::vector<RoughSeam> pending_;
    std::vector<RoughSeam> nearJoin_;
    std::optional<size_t> firstForeign_;
};

}  // namespace

bool isForeignNeighbour(const SearchContext& context, const Path& path, const Fragment& candidate, double score,
                        uint32_t joinMcu) {
    return score > context.settings.threshold_low &&
           context.joinsForeignTail(path, candidate, joinMcu, SeamDoubt::Rose);
}

bool seamShowsJoinAtEnd(const JpegReassemblySettings& settings, const Path& path, const Fragment& candidate,
                        double score, bool weighedRow, int64_t imageSize) {
    const bool endsInFirstBlock = imageSize <= path.getSize() + firstBlockSize(candidate);
    return weighedRow && (!endsInFirstBlock || score <= settings.threshold_fwd);
}

Extension extendSequentially(const SearchContext& context, const Path& path, PathDecoder decoder,
                             const Fragment& candidate, bool pathIsShown) {
    const JpegReassemblySettings& settings = context.settings;
    const FragmentPool::Set& pool = context.pool.fullSet();
    const bool isAdjacent = path.getLastFragment()->blockRange().isFollowedBy(candidate.blockRange());
    SeamJudge judge(settings, decoder, isAdjacent);

    std::vector<const Fragment*> run;
    // Data that follows the path on the medium needs no seam to be believed; a piece from elsewhere must join well.
    bool joinHolds = isAdjacent;
    // Before the image data, the structure of the segments shows a join where no seam can.
    const bool joinShownBefore = decoder.hasShownJoin();
    // The decoder lets no path reach the image data past a join in the segments that their structure does not show.
    const bool isJoinInImageData = decoder.reachedScan() && !isAdjacent;
    // A seam shows a join only where it is as good as the one that a lone piece ending the image needs: above that, a
    // wrong join is the likelier cause. It is kept, but the path can no longer prove its photo.
    bool joinShown = !isJoinInImageData;
    bool joinIsForeign = false;
    const uint32_t mcusBeforeJoin = decoder.mcusDecoded();
    std::optional<size_t> firstBlank;
    // A fragment whose seam across a whole row is rougher than any right join's. Not even the end of the image shows
    // it to belong, nor does the medium: a decoder that foreign data threw off finds its way back into the picture's
    // own data after it, and may run to the end.
    std::optional<size_t> firstForeignRow;
    double firstScore = 0;
    bool firstIsImageData = false;
    TailFinder tails(context, path, decoder);
    int64_t runBytes = 0;
    double previousScore = 0;
    // How many fragments the decoder has gone into, the one that failed to decode among them.
    size_t decoded = 0;
    std::optional<PathDecoder> atLastAccepted;
    // The run as far as `size`, which does not reach the end of the image.
    const auto partOfRun = [&](size_t size) -> Extension {
        run.resize(size);
        const bool takesBlank = firstBlank && *firstBlank < run.size();
        const bool takesForeignRow = firstForeignRow && *firstForeignRow < run.size();
        return {.fragments = std::move(run),
                .isShown = joinShown && !joinIsForeign && !takesBlank && !takesForeignRow && !decoder.hasUnshownJoin()};
    };
    for (auto next = pool.find(&candidate); next != pool.end(); ++next) {
        const Fragment& fragment = **next;
        if (context.control.isStopped()) return {};
        if (context.isExcluded(path, fragment) || (!run.empty() && isGapBetween(*run.back(), fragment))) break;

        const bool isImageData = decoder.reachedScan();
        const uint32_t mcusBefore = decoder.mcusDecoded();
        const std::optional<double> score = decoder.decode(fragment);
        ++decoded;
        // A single fragment that leads straight into an error most likely fitted by chance, unless its seam is so
        // good that the search would have looked no further and the path's own joins are all shown, so that the
        // seam weighs the picture and not some other file that the path ran into: on a medium that use has
        // fragmented, many a photo has pieces of one cluster, and what follows such a piece is another file.
        const bool provedItsSeam = pathIsShown && firstIsImageData && firstScore <= settings.threshold_fwd;
        if (!score && run.size() == 1 && path.getHeader()->blockCount() > 1 && !provedItsSeam) return {};
        if (!score) break;
        if (run.empty()) {
            firstScore = *score;
            firstIsImageData = isImageData;
            joinHolds |= *score <= settings.threshold_sequential;
            joinShown |= *score <= settings.threshold_low;
            joinIsForeign =
                isAdjacent && isImageData && isForeignNeighbour(context, path, candidate, *score, mcusBeforeJoin);
        }
        if (isImageData && !firstBlank && holdsBlankBlock(fragment)) firstBlank = run.size();
        const bool spansRow = decoder.mcusDecoded() - mcusBefore >= decoder.mcusPerRow();
        if (isImageData && !firstForeignRow && spansRow && *score > JoinStatistics::kForeignSeamScore) {
            firstForeignRow = run.size();
        }
        run.push_back(&fragment);
        runBytes += fragment.size();

        if (decoder.reachedEnd()) {
            if (isImageData && run.size() > 1 && scoreRisesSharply(previousScore, *score)) {
                tails.add(run.size() - 1, {mcusBefore, runBytes - fragment.size(), SeamDoubt::Rose});
            }
            // The end proves the rough seams before it only where none begins another picture's tail.
            // Cut there, the run is taken only as far as its seams were good.
            if (const auto tail = tails.findTail(run)) return partOfRun(std::min(*tail, judge.accepted()));
            // The end of the image proves the rough seams after a join, but not the join itself: a piece of another
            // picture runs to the end by chance, and a picture of few MCUs gives that chance often.
            const bool isShownByStructure = decoder.hasShownJoin() && !joinShownBefore;
            if (!joinHolds && !isShownByStructure) return {};
            const bool needsGoodSeam = settings.enforce_thresh_footer_fragment == 1 && run.size() == 1 && !isAdjacent;
            if (needsGoodSeam && *score > settings.threshold_low) return {};
            const auto imageSize = static_cast<int64_t>(decoder.bytesDecoded());
            const bool weighedRow = decoder.mcusDecoded() - mcusBeforeJoin >= decoder.mcusPerRow();
            const bool seamShowsJoin =
                joinShown && seamShowsJoinAtEnd(settings, path, candidate, firstScore, weighedRow, imageSize);
            return {.fragments = std::move(run),
                    .completesImage = true,
                    .isShown = (isShownByStructure || !isJoinInImageData || seamShowsJoin) && !joinIsForeign &&
                               !firstBlank && !firstForeignRow && !decoder.hasUnshownJoin(),
                    .imageSize = imageSize};
        }
        const bool accepted = judge.weigh(*score, decoder.mcusDecoded());
        // Most runs end with fragments that are refused after the last one taken.
        if (accepted) atLastAccepted = decoder;
        if ((!accepted || scoreRisesSharply(previousScore, *score)) && isImageData && run.size() > 1) {
            tails.add(run.size() - 1,
                      {mcusBefore, runBytes - fragment.size(), accepted ? SeamDoubt::Rose : SeamDoubt::Scored});
        }
        previousScore = *score;
        if (const auto tail = tails.weighDecodedSeams()) {
            run.resize(*tail);
            break;
        }
    }
    run.resize(std::min(run.size(), judge.accepted()));
    const auto tail = run.empty() ? std::nullopt : tails.findTail(run);
    Extension extension = partOfRun(std::min(tail.value_or(run.size()), run.size()));
    if (!extension.fragments.empty() && extension.fragments.size() == decoded) {
        extension.decoder = std::move(decoder);
    } else if (!extension.fragments.empty() && extension.fragments.size() == judge.accepted()) {
        extension.decoder = std::move(atLastAccepted);
    }
    return extension;
}

}  // namespace Reassembly

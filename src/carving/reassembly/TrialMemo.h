#pragma once

#include <map>
#include <optional>
#include <vector>

#include "carving/reassembly/Path.h"
#include "carving/reassembly/PathDecoder.h"
#include "io/BlockLayout.h"

namespace Reassembly {

/// What has come of trying fragments at the end of one path.
///
/// A search of a window full of headers learns something of nearly every fragment for every header, so this is kept in
/// flat sorted arrays: a node for each would take several times the memory, and the memo would forget it all the
/// sooner. What a search learns is added at the end and sorted in when the trials are given back.
class Trials {
public:
    /// The score of the fragment with this id, if it is known.
    [[nodiscard]] std::optional<double> scoreOf(BlockNumber id) const;
    /// The score of the fragment with this id, if it is known, of data that was not decoded to its end: it holds only
    /// if the rest decodes.
    [[nodiscard]] std::optional<double> pendingScoreOf(BlockNumber id) const;
    /// True when a fragment that holds this block was given up.
    [[nodiscard]] bool isMisfit(BlockNumber block) const;

    /// Each may be learnt once for a fragment.
    void addScore(BlockNumber id, double score) { scores_.emplace_back(id, score); }
    void addPending(BlockNumber id, double score) { pending_.emplace_back(id, score); }
    /// Scores above `misfitsAbove`, which may only fall, or fails to decode; an infinite `above` is data that fails to
    /// decode whatever the limit.
    void addMisfit(const io::BlockRange& blocks, double above);

    /// Misfits that a higher limit might have kept.
    [[nodiscard]] bool hasMisfits() const { return !doubtful_.isEmpty(); }
    [[nodiscard]] double misfitsAbove() const { return misfitsAbove_; }

    /// Settles, and forgets the misfits that a higher limit might have kept; all else that is known holds whatever the
    /// limit.
    void forgetDoubts();

    /// Sorts in what was learnt since the last call, and merges misfits that touch.
    void settle();
    [[nodiscard]] size_t items() const {
        return scores_.size() + pending_.size() + doubtful_.items() + certain_.items();
    }

private:
    using Scores = std::vector<std::pair<BlockNumber, double>>;

    /// Ranges of blocks, by first block, apart and not touching in the first `settled`.
    class Misfits {
    public:
        [[nodiscard]] bool contains(BlockNumber block) const;
        void add(const io::BlockRange& blocks) { ranges_.push_back(blocks); }
        void settle();
        [[nodiscard]] bool isEmpty() const { return ranges_.empty(); }
        [[nodiscard]] size_t items() const { return ranges_.size(); }

    private:
        std::vector<io::BlockRange> ranges_;
        size_t settled_ = 0;
    };

    [[nodiscard]] static std::optional<double> find(const Scores& scores, size_t settled, BlockNumber id);
    static void settle(Scores& scores, size_t& settled);

    /// By id. The first `settledScores_` are sorted.
    Scores scores_;
    size_t settledScores_ = 0;
    /// Likewise.
    Scores pending_;
    size_t settledPending_ = 0;
    Misfits doubtful_;
    Misfits certain_;
    double misfitsAbove_ = 1;
};

/// Spares the searches of one partition from decoding a fragment after the same path twice, as they would whenever a
/// path loses its candidate to another, and whenever the window slides and leaves an unfinished header behind.
///
/// Knows blocks only by number, so it outlives any record. Forgets what it knows of the earliest paths when that has
/// grown too large.
class TrialMemo {
public:
    /// Hands over what is known of the path, which may be nothing.
    [[nodiscard]] Trials take(const Path& path);
    /// Gives back what was taken, with all that was learnt since.
    void put(const Path& path, Trials trials);

    /// The decoder that was kept at the end of this header, or null. It borrows from the header, which is safe because
    /// a scan never makes a second record of the same blocks.
    [[nodiscard]] const PathDecoder* decoderAfter(const Header& header) const;
    void keepDecoder(const Header& header, const PathDecoder& decoder);

private:
    /// The first and last block of each run of a path.
    using Key = std::vector<BlockNumber>;

    [[nodiscard]] static Key keyOf(const Path& path);

    std::map<Key, Trials> trials_;
    size_t items_ = 0;
    std::map<BlockNumber, PathDecoder> decoders_;  ///< By the header's id.
};

}  // namespace Reassembly

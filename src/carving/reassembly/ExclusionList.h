#pragma once

#include <set>
#include <utility>

#include "carving/reassembly/Path.h"

namespace Reassembly {

/// Pairs of fragments of which the second must not follow the first. Fragments are told apart by their ids.
class ExclusionList {
public:
    virtual ~ExclusionList() = default;

    /// True when `candidate` may not continue the path.
    [[nodiscard]] virtual bool isExcluded(const Path& path, const Fragment& candidate) const = 0;

    void add(const Fragment& first, const Fragment& candidate) { pairs_.emplace(first.id(), candidate.id()); }
    [[nodiscard]] bool contains(const Fragment& first, const Fragment& candidate) const {
        return pairs_.contains({first.id(), candidate.id()});
    }

private:
    std::set<std::pair<BlockNumber, BlockNumber>> pairs_;
};

/// Excludes what any element of the path lists, the header included.
class PathExclusionList : public ExclusionList {
public:
    [[nodiscard]] bool isExcluded(const Path& path, const Fragment& candidate) const override;
};

/// Excludes what the path's last element lists.
class SequenceExclusionList : public ExclusionList {
public:
    [[nodiscard]] bool isExcluded(const Path& path, const Fragment& candidate) const override;
};

}  // namespace Reassembly

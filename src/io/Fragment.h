#pragma once

#include <iosfwd>
#include <span>
#include <vector>

#include "io/FragmentByteIterator.h"
#include "io/MemoryBlock.h"
#include "utils/FileType.h"

namespace Reassembly {

/// A run of consecutive blocks of the window. Borrows its `MemoryBlock`s.
class Fragment {
public:
    using Blocks = std::span<const MemoryBlock* const>;

    /// `id` is the number of the run's first block.
    explicit Fragment(BlockNumber id) : id_(id) {}
    Fragment(const Fragment&) = default;
    Fragment& operator=(const Fragment&) = delete;
    virtual ~Fragment() = default;

    /// Copies all but the distance, so that the fragment keeps its place in an ordered set.
    virtual void assign(const Fragment& other);
    /// Describes the fragment, without a line end.
    virtual void print(std::ostream& out) const;

    /// Appends a block and returns its size.
    int64_t addBlock(const MemoryBlock* block);

    [[nodiscard]] BlockNumber id() const { return id_; }
    [[nodiscard]] bool isHeader() const { return role_ == Role::Header; }
    [[nodiscard]] bool isFooter() const { return role_ == Role::Footer; }
    /// In bytes.
    [[nodiscard]] int64_t size() const { return size_; }

    /// What sets of fragments are ordered by: a header's last block, any other fragment's first.
    [[nodiscard]] BlockNumber distance() const { return distance_; }
    void setDistance(BlockNumber distance) { distance_ = distance; }

    /// In bits per byte.
    [[nodiscard]] double entropy() const { return entropy_; }
    void setEntropy(double entropy) { entropy_ = entropy; }

    /// Valid until a block is added.
    [[nodiscard]] Blocks blocks() const {
        return allBlocks_.empty() ? Blocks(&firstBlock_, firstBlock_ ? 1 : 0) : Blocks(allBlocks_);
    }
    [[nodiscard]] size_t blockCount() const { return blocks().size(); }
    [[nodiscard]] Blocks::iterator blocksBegin() const { return blocks().begin(); }
    [[nodiscard]] Blocks::iterator blocksEnd() const { return blocks().end(); }
    /// From the first block to the last; empty when there are none.
    [[nodiscard]] io::BlockRange blockRange() const;

    [[nodiscard]] FragmentByteIterator bytesBegin() const { return FragmentByteIterator(blocks()); }
    [[nodiscard]] FragmentByteIterator bytesEnd() const { return {}; }

protected:
    enum class Role { Plain, Header, Footer };

    Fragment(BlockNumber id, Role role) : id_(id), role_(role) {}

private:
    BlockNumber id_;
    Role role_ = Role::Plain;
    const MemoryBlock* firstBlock_ = nullptr;
    std::vector<const MemoryBlock*> allBlocks_;  ///< Empty for a single block, which is what most fragments are.
    int64_t size_ = 0;
    BlockNumber distance_ = 0;
    double entropy_ = 0;
};

}  // namespace Reassembly

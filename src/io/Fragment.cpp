/*
 * Gathers window blocks into a run and derives its byte size and block range from them. `addBlock`
 * needs the blocks in ascending order, because `blockRange` looks only at the first and the last.
 */
#include "io/Fragment.h"

#include <ostream>

namespace Reassembly {

void Fragment::assign(const Fragment& other) {
    id_ = other.id_;
    role_ = other.role_;
    firstBlock_ = other.firstBlock_;
    allBlocks_ = other.allBlocks_;
    size_ = other.size_;
    entropy_ = other.entropy_;
}

// A run has no type of its own: headers and footers keep theirs apart.
void Fragment::print(std::ostream& out) const {
    out << "Fragment Id:" << id_ << " FileType:" << static_cast<int>(FileType::None) << " Size:" << size_
        << " Blocks: " << blockCount() << " Distance: " << distance_;
}

int64_t Fragment::addBlock(const MemoryBlock* block) {
    const int64_t blockSize = std::ssize(block->buffer());
    if (!firstBlock_) {
        firstBlock_ = block;
    } else if (allBlocks_.empty()) {
        // The second block moves the run into the vector, first block included, because `blocks`
        // shows either the single pointer or the vector, not both.
        allBlocks_ = {firstBlock_, block};
    } else {
        allBlocks_.push_back(block);
    }
    size_ += blockSize;
    return blockSize;
}

io::BlockRange Fragment::blockRange() const {
    return firstBlock_ ? io::BlockRange(firstBlock_->id(), blocks().back()->id()) : io::BlockRange();
}

}  // namespace Reassembly

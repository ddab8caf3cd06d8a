#include "io/Fragment.h"

#include <ostream>

namespace Reassembly {

void Fragment::assign(const Fragment& other) {
    id_ = other.id_;
    role_ = other.role_;
    blocks_ = other.blocks_;
    size_ = other.size_;
    entropy_ = other.entropy_;
}

// A run has no type of its own: headers and footers keep theirs apart.
void Fragment::print(std::ostream& out) const {
    out << "Fragment Id:" << id_ << " FileType:" << static_cast<int>(FileType::None) << " Size:" << size_
        << " Blocks: " << blocks_.size() << " Distance: " << distance_;
}

int64_t Fragment::addBlock(const MemoryBlock* block) {
    const int64_t blockSize = std::ssize(block->buffer());
    blocks_.push_back(block);
    size_ += blockSize;
    return blockSize;
}

io::BlockRange Fragment::blockRange() const {
    return blocks_.empty() ? io::BlockRange() : io::BlockRange(blocks_.front()->id(), blocks_.back()->id());
}

}  // namespace Reassembly

#pragma once

#include <ostream>

#include "io/Fragment.h"

namespace Reassembly {

/// The run with which a file begins. Its distance is its last block.
class Header : public Fragment {
public:
    Header(BlockNumber id, FileType type) : Fragment(id, Role::Header), type_(type) {}

    void print(std::ostream& out) const override { Fragment::print(out << "Header "); }

    [[nodiscard]] FileType fileType() const { return type_; }

    /// In bytes; 0 unless the carver found the end of the file.
    [[nodiscard]] int64_t expectedSize() const { return expectedSize_; }
    void setExpectedSize(int64_t size) { expectedSize_ = size; }
    /// True when the run holds the whole file.
    [[nodiscard]] bool reachedExpectedSize() const { return expectedSize_ != 0 && size() >= expectedSize_; }

    /// False when the run had to keep bytes that the file's own structure disowns: the file may go on after it on the
    /// medium, so its end is no place where it is known to have broken.
    [[nodiscard]] bool endShown() const { return endShown_; }
    void setEndShown(bool shown) { endShown_ = shown; }

private:
    FileType type_;
    int64_t expectedSize_ = 0;
    bool endShown_ = true;
};

}  // namespace Reassembly

#pragma once

#include <ostream>

#include "io/Fragment.h"

namespace Reassembly {

/// A run that holds the signature with which a file ends.
class Footer : public Fragment {
public:
    Footer(BlockNumber id, FileType type) : Fragment(id, Role::Footer), type_(type) {}

    void print(std::ostream& out) const override { Fragment::print(out << "Footer "); }

    [[nodiscard]] FileType fileType() const { return type_; }

private:
    FileType type_;
};

}  // namespace Reassembly

/*
 * Keeps the chain of records that starts with a header and grows at its end until the image has
 * ended.
 */
#include "carving/reassembly/Path.h"

#include <algorithm>

namespace Reassembly {

void Path::setHeader(const Header* header) {
    if (header_) throw BadFragmentException(header, "Path already has a Header");
    header_ = header;
    fragments_.push_front(header);
}

void Path::addFragment(const Fragment* fragment) {
    // Both checks come before the test for an ended path, so misuse throws even where the fragment
    // would be ignored.
    if (fragment->isHeader()) throw BadFragmentException(fragment, "cannot add multiple Headers to a Path");
    if (!header_) throw MissingHeaderException();
    if (!hasEnded()) fragments_.push_back(fragment);
}

void Path::endUnproven(int64_t imageSize) {
    complete_ = false;
    open_ = false;
    unprovenSize_ = imageSize;
}

void Path::eraseFragment(const_iterator position) {
    if (position != end()) fragments_.erase(position);
}

const Header* Path::getHeader() const {
    if (!header_) throw MissingHeaderException();
    return header_;
}

const Fragment* Path::getLastFragment() const {
    if (fragments_.empty()) throw MissingHeaderException();
    return fragments_.back();
}

int64_t Path::getSize() const {
    int64_t size = 0;
    for (const Fragment* fragment : fragments_) size += fragment->size();
    // With 12288 bytes of fragments and an unproven end at 10000, this gives 10000; without such
    // an end, the sum.
    return std::min(size, unprovenSize_.value_or(size));
}

}  // namespace Reassembly

/*
 * Compares whole files by their bytes: a match marks its album photo, so a file added twice still
 * counts once, and a file without one counts as wrong only when marked complete.
 */
#include "support/cards/Score.h"

#include <algorithm>

namespace Reassembly::test {

void Score::add(ByteView file, bool markedComplete) {
    const auto original = std::ranges::find(album_, file.text(), [](ByteView photo) { return photo.text(); });
    if (original != album_.end()) {
        exact_[original - album_.begin()] = true;
    } else if (markedComplete) {
        ++wronglyComplete_;
    }
}

size_t Score::exact() const {
    return std::count(exact_.begin(), exact_.end(), true);
}

}  // namespace Reassembly::test

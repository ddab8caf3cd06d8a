/*
 * Joins two records by moving the five lists of one to the front or back of the other's, each
 * keeping its inner order, while `fileType` and `fileSize` stay as they are.
 */
#include "decoders/shared/RecoveredFile.h"

#include <iterator>

namespace Reassembly {
namespace {

enum class Place { Front, Back };

bool merge(RecoveredFile& found, RecoveredFile& into, Place place) {
    bool any = false;
    const auto move = [&](auto& from, auto& to) {
        any = any || !from.empty();
        to.insert(place == Place::Front ? to.begin() : to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    };
    move(found.metadata, into.metadata);
    move(found.properties, into.properties);
    move(found.thumbnails, into.thumbnails);
    move(found.images, into.images);
    move(found.otherImages, into.otherImages);
    return any;
}

}  // namespace

bool RecoveredFile::prepend(RecoveredFile found) {
    // The image shown stays the same unless this record had none, since the last one counts.
    return merge(found, *this, Place::Front);
}

bool RecoveredFile::append(RecoveredFile found) {
    return merge(found, *this, Place::Back);
}

}  // namespace Reassembly

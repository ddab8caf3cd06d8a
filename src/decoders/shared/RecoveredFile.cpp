#include "decoders/shared/RecoveredFile.h"

#include <iterator>

namespace Reassembly {

bool RecoveredFile::prepend(RecoveredFile found) {
    bool any = false;
    const auto moveToFront = [&any](auto& from, auto& to) {
        any = any || !from.empty();
        to.insert(to.begin(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    moveToFront(found.metadata, metadata);
    moveToFront(found.properties, properties);
    moveToFront(found.thumbnails, thumbnails);
    moveToFront(found.images, images);
    moveToFront(found.otherImages, otherImages);
    return any;
}

}  // namespace Reassembly

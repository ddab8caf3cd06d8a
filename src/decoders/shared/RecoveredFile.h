#pragma once

#include "decoders/shared/ImageBuffer.h"
#include "decoders/shared/ImageProperty.h"

namespace Reassembly {

/// What a decoder found in one file. Its images may borrow the file's bytes, which must then outlive it.
struct RecoveredFile {
    explicit RecoveredFile(FileType fileType) : fileType(fileType) {}

    /// Puts the entries of each list of `found` in front of this record's own. True when there were any.
    bool prepend(RecoveredFile found);
    /// The same, behind them.
    bool append(RecoveredFile found);

    FileType fileType;
    uint32_t fileSize = 0;    ///< The true length; 0 when none was found or asked for.
    PropertyList metadata;    ///< Exif and IPTC entries.
    PropertyList properties;  ///< Header fields, such as "Width".
    ImageList thumbnails;
    ImageList images;  ///< For display. The last is the one shown.
    ImageList otherImages;
};

}  // namespace Reassembly

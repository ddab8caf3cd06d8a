#pragma once

#include "decoders/shared/ImageBuffer.h"
#include "decoders/shared/ImageProperty.h"

namespace Reassembly {

/// Reads the Exif and IPTC entries of an image file in memory, and finds the JPEG thumbnails and previews in it. The
/// only user of Exiv2. For one thread at a time.
class MetaDataReader {
public:
    /// Appends the text, integer and rational entries to `metadata`, and to `thumbnails` the JPEGs that a file of this
    /// type is known to hold, which borrow `data`. True when either list is not empty at the end; false also when the
    /// file is of no format that Exiv2 knows. Never throws.
    ///
    /// Keys are Exiv2's, which names the tags that it knows: Minolta's 0x0088 is "Exif.Minolta.ThumbnailOffset".
    static bool extractMetaData(ByteView data, FileType fileType, PropertyList& metadata, ImageList& thumbnails);

    /// The key under which `extractMetaData` lists a tag of a group such as "Minolta"; empty for an unknown group.
    [[nodiscard]] static std::string keyOf(const std::string& group, uint16_t tag);

    /// Sets the buffer's width and height from the JPEG header in its bytes, to 0 where that has none. True when the
    /// header parsed; false, with nothing set, when `type` is not JPEG.
    static bool setJpegDimensions(FileType type, ImageBuffer& buffer);
};

}  // namespace Reassembly

#pragma once

#include "decoders/png_model/PngFormat.h"
#include "decoders/shared/ImageBuffer.h"

namespace Reassembly {

/// Reads PNG files in memory. Every operation checks the CRC of each chunk that it passes, and fails silently.
class PngModel {
public:
    /// True when sound chunks lead to IEND.
    [[nodiscard]] static bool validate(ByteView data) { return findEnd(data).has_value(); }
    /// The length up to and with the IEND chunk.
    [[nodiscard]] static std::optional<uint32_t> findEnd(ByteView data);
    /// Looks no further than IHDR, so a file that is cut short still has one.
    [[nodiscard]] static std::optional<PngHeader> getHeader(ByteView data);

    /// Gives `image` the pixels in the form that its kind asks for, blended over white where they have alpha. Pixels
    /// that the file does not define are black. A failure leaves `image` as it was.
    [[nodiscard]] bool decodeImage(ImageBuffer& image, ByteView data);

    /// Decodes into the model's own picture: R, G, B, rows from the top.
    [[nodiscard]] bool decodeStream(ByteView data);
    /// Takes the data of an IHDR chunk. Too few bytes give the header of an empty picture.
    void setHeader(ByteView chunkData) { header_ = PngHeader::parse(chunkData).value_or(PngHeader()); }
    /// Forgets the last file and frees its picture.
    void release() { *this = {}; }

    [[nodiscard]] const PngHeader& header() const { return header_; }
    /// Has no effect on the picture.
    [[nodiscard]] const PngTransparency& transparent() const { return transparent_; }

private:
    PngHeader header_;
    PngTransparency transparent_;
    std::vector<uint8_t> image_;
};

}  // namespace Reassembly

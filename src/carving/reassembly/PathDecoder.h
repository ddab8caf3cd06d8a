#pragma once

#include <optional>

#include "carving/reassembly/JpegReassemblySettings.h"
#include "carving/reassembly/Path.h"
#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly {

/// A JPEG decoder that stands at the end of a path. A copy is a snapshot on which a continuation can be tried.
class PathDecoder {
public:
    explicit PathDecoder(const JpegReassemblySettings& settings);

    /// Decodes, without scoring, the elements that the path has gained since the last call. False when the path is no
    /// sequential JPEG of a sane size; the decoder is of no more use then.
    [[nodiscard]] bool decodePath(const Path& path);

    /// Decodes a continuation and returns its seam score, or nothing when it cannot be part of this image. One that
    /// scores above `limit` may be given up early, with nothing too.
    [[nodiscard]] std::optional<double> decode(const Fragment& fragment, double limit = 1);

    [[nodiscard]] bool reachedScan() const { return status_.sosSeen; }
    [[nodiscard]] bool reachedEnd() const { return status_.status == JpegStatusCode::Complete; }
    /// Without a whole row of MCUs there is nothing above a continuation to compare it with.
    [[nodiscard]] bool hasFirstRow() const;
    [[nodiscard]] uint32_t mcusDecoded() const { return status_.mcusDecoded; }
    /// A guess before the start of scan.
    [[nodiscard]] uint32_t mcusPerRow() const;

private:
    JpegDecoderState state_;
    JpegDecodeStatus status_;
    size_t elementsDecoded_ = 0;
};

}  // namespace Reassembly

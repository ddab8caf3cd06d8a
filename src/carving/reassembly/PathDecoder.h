#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "carving/reassembly/FragmentPool.h"
#include "carving/reassembly/JpegReassemblySettings.h"
#include "carving/reassembly/Path.h"
#include "decoders/jpeg_model/JpegDecoderState.h"
#include "decoders/jpeg_model/SeamMeasures.h"

namespace Reassembly {

/// A JPEG decoder that stands at the end of a path. A copy is a snapshot on which a continuation can be tried.
class PathDecoder {
public:
    explicit PathDecoder(const JpegReassemblySettings& settings);

    /// Decodes, without scoring, the elements that the path has gained since the last call. False when the path is no
    /// sequential JPEG of a sane size; the decoder is of no more use then.
    [[nodiscard]] bool decodePath(const Path& path);
    /// Takes it that the elements that the path has gained are those that this decoder has decoded one by one since
    /// the last `decodePath`, the last of them to its end, and leaves it as `decodePath` would have: it keeps no seams.
    /// False, with nothing changed, where `decodePath` would have refused the path.
    [[nodiscard]] bool adoptPath(const Path& path);

    /// Decodes a continuation and returns its seam score, or nothing when it cannot be part of this image. One that
    /// scores above `limit` may be given up early, with nothing too.
    ///
    /// Before the image data there are no seams. There a join is taken only where the structure of the segments
    /// shows that the bytes on both sides belong together; until the image data shows it, a continuation that
    /// contradicts nothing scores `threshold_ignore_match`, which is kept but proves nothing.
    [[nodiscard]] std::optional<double> decode(const Fragment& fragment, double limit = 1);

    /// `decode`, and before the image data also the fragments of `pool` that follow on the medium, until the image
    /// data shows the join or something contradicts it. The decoder is good for nothing but that score afterwards: it
    /// keeps nothing that the seams of later calls would read.
    [[nodiscard]] std::optional<double> decodeOnward(const Fragment& fragment, const FragmentPool::Set& pool,
                                                     double limit = 1);

    /// `decodeOnward`, which in the image data may stop as soon as the score is final. `hasRest` then tells that the
    /// rest of the continuation is still to be decoded, and `decodeRest` decodes it: false when it does not decode.
    [[nodiscard]] std::optional<double> scoreOnward(const Fragment& fragment, const FragmentPool::Set& pool,
                                                    double limit);
    [[nodiscard]] bool hasRest() const { return status_.status == JpegStatusCode::Scored; }
    /// True when the last decode gave up under its limit, so that a higher one might have kept the continuation.
    [[nodiscard]] bool gaveUp() const { return status_.status == JpegStatusCode::ScoreAboveLimit; }
    [[nodiscard]] bool decodeRest();

    [[nodiscard]] bool reachedScan() const { return status_.sosSeen; }
    /// True once the structure of the segments has shown a join before the image data to hold.
    [[nodiscard]] bool hasShownJoin() const { return hasShownJoin_; }
    /// True once such a join was only admitted: a packet of text ran on across it after a header whose end is not
    /// shown, so that other text in front of the photo's rest fits as well as the photo's own.
    [[nodiscard]] bool hasUnshownJoin() const { return hasUnshownJoin_; }
    [[nodiscard]] bool reachedEnd() const { return status_.status == JpegStatusCode::Complete; }
    /// Without a whole row of MCUs there is nothing above a continuation to compare it with.
    [[nodiscard]] bool hasFirstRow() const;
    [[nodiscard]] uint32_t mcusDecoded() const { return status_.mcusDecoded; }
    /// From the start of the header.
    [[nodiscard]] uint64_t bytesDecoded() const { return state_.input.consumed(); }
    /// A guess before the start of scan.
    [[nodiscard]] uint32_t mcusPerRow() const;

    /// Keeps the seams between MCUs and those above them from row `row` of MCUs on, for `seamContrast`, and lets go
    /// of those above it. Rows that have passed before the first call are not kept.
    void keepSeamsFrom(uint32_t row);
    /// How the seam that MCU `mcu` begins compares with the picture's joins around it, once its rows are kept and
    /// whole (see `jpeg::JpegOutputBuffer::seamContrast`).
    [[nodiscard]] std::optional<jpeg::SeamContrast> seamContrast(uint32_t mcu) const;

private:
    using Bytes = std::vector<uint8_t>;

    /// The bytes that a continuation is tried on, reused from one try to the next.
    struct Trial {
        std::shared_ptr<const Bytes> segments;
        Bytes bytes;  ///< Begins with `segments`.
    };

    [[nodiscard]] std::optional<double> decodeScored(const Fragment& fragment, double limit);
    [[nodiscard]] bool endsUnlikeItsPicture() const;
    [[nodiscard]] std::optional<double> decodeInSegments(const Fragment& fragment);
    /// Valid until the next call, on this decoder or a copy of it.
    [[nodiscard]] const Bytes& withSegments(const Fragment& fragment);
    void keepSegments(const Fragment& element, size_t size);

    JpegDecoderState state_;
    JpegDecodeStatus status_;
    size_t elementsDecoded_ = 0;
    double unprovenScore_;
    /// The bytes of the path until it reaches the image data; shared by copies, which only read them.
    std::shared_ptr<const Bytes> segments_ = std::make_shared<const Bytes>();
    std::shared_ptr<Trial> trial_ = std::make_shared<Trial>();
    std::optional<BlockNumber> lastBlock_;
    bool isAfterHeader_ = false;  ///< Only the header has been decoded.
    bool headerEndShown_ = true;  ///< See `Header::endShown`.
    /// Whether the bytes before the unproven join may be taken to end where the photo broke, which a header whose end
    /// is not shown may not: its photo may go on after it on the medium.
    bool isBreakKnown_ = true;
    /// Where a join lies that the structure has not yet shown.
    std::optional<uint64_t> unprovenJoin_;
    bool hasShownJoin_ = false;
    bool hasUnshownJoin_ = false;
};

}  // namespace Reassembly

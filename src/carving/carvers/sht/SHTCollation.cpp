#include "carving/carvers/sht/SHTCollation.h"

#include "carving/carvers/sht/BreakDetector.h"
#include "carving/carvers/sht/ExifThumbnail.h"
#include "carving/carvers/sht/HeaderStructure.h"
#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/shared/ImageBuffer.h"
#include "io/FileLayoutToByteStream.h"
#include "io/WindowReader.h"

namespace Reassembly {
namespace {

/// Segments can leap over the headers of other files, each of which is tested in its turn. Without a limit, a medium
/// that is made of such files would take quadratic time.
constexpr int kMostHeadersPassed = 16;
constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";
/// More than the segments before any photo's image data take up.
constexpr uint64_t kMostHeaderBytes = 4 << 20;

/// The end of the image shows that the rough seams before it were the image's own, but not that a break was: a tail
/// from another picture of the same make runs to an end as well. Where the break stands, the reassembly decides what
/// follows it. The last block's seam counts like any other, once the image has a row above it.
Carve endOfImage(BreakDetector& detector, BlockNumber block, BlockScore score) {
    if (detector.endHasSeam(block)) detector.weigh(block, score);
    if (const auto last = detector.breakAtEnd()) return {CarveResult::Stop, *last};
    return {CarveResult::EndFound, block};
}

Carve followImageData(const SHTConfiguration& configuration, const io::MediaStream& window, BlockNumber start) {
    SHTScorer& scorer = configuration.getScorer();
    BreakDetector detector(configuration, scorer, start);
    int headersPassed = 0;
    for (BlockNumber block = start;; ++block) {
        const ByteView bytes = window.find(block);
        if (bytes.empty()) return {io::WindowReader(window, start).missingBlockResult(), detector.bestEnd()};
        if (bytes.matches(0, kJpegSignature) && ++headersPassed > kMostHeadersPassed) {
            return {CarveResult::Stop, detector.bestEnd()};
        }

        const BlockScore score = scorer.score(block, bytes);
        switch (score.status) {
            case ScoreStatus::EndOfImage: return endOfImage(detector, block, score);
            case ScoreStatus::TooLarge:
            case ScoreStatus::DecoderError: return {CarveResult::Stop, detector.bestEnd()};
            case ScoreStatus::NotScoredYet:
            case ScoreStatus::Scored: detector.weigh(block, score);
        }
        if (detector.foundBreak() && configuration.stopsAtFragmentationPoint()) {
            return {CarveResult::Stop, detector.lastAccepted()};
        }
    }
}

/// A JPEG whose segments broke off before its image data: the last block before the first one that their structure
/// shows to be foreign. The block after `end` is the one in which the segments broke off. Where that is the first
/// block, the run keeps it all the same, but its end is not shown.
Carve endBeforeForeignBytes(const io::WindowReader& file, const Carve& carve) {
    const BlockNumber end = carve.endBlock;
    std::vector<uint8_t> buffer(std::min<uint64_t>(kMostHeaderBytes, (end - file.startBlock() + 2) * file.blockSize()));
    const HeaderStructure structure(file.readAvailable(0, buffer));
    if (!structure.contradiction()) return carve;
    const BlockNumber foreign = file.blockOf(*structure.contradiction());
    return {.result = carve.result,
            .endBlock = std::clamp(foreign - 1, file.startBlock(), end),
            .endShown = foreign > file.startBlock()};
}

/// Blocks without seams were accepted untested. Of those, only as many count as the file's structure vouches for.
Carve provenEnd(const JpegDecodeStatus& image, const io::WindowReader& file, const Carve& carve) {
    const BlockNumber end = carve.endBlock;
    if (!image.sosSeen && image.jfifSeen) return {carve.result, validateExifThumbnail(file).value_or(end)};
    if (!image.sosSeen && carve.result == CarveResult::Stop) return endBeforeForeignBytes(file, carve);
    if (image.progressive) return {carve.result, file.lastBlockOf(image.sosSeen ? image.headerLength : 0)};
    return carve;
}

}  // namespace

bool SHTCollation::configure(const SHTConfiguration& configuration) {
    configuration_ = configuration;
    return configuration_->isLoaded();
}

Carve SHTCollation::findFragmentationPoint(const io::MediaStream& window, BlockNumber start) const {
    if (!configuration_ || !configuration_->isLoaded()) return {CarveResult::Failure, start};
    SHTScorer& scorer = configuration_->getScorer();
    if (!scorer.begin(start)) return {CarveResult::Failure, start};

    Carve carve = followImageData(*configuration_, window, start);
    if (carve.result != CarveResult::EndFound) {
        carve = provenEnd(scorer.getStatus(), io::WindowReader(window, start), carve);
    }
    scorer.release();
    return carve;
}

}  // namespace Reassembly

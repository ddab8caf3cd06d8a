#include "carving/carvers/sht/SHTCollation.h"

#include "carving/carvers/sht/BreakDetector.h"
#include "carving/carvers/sht/ExifThumbnail.h"
#include "decoders/jpeg_model/JpegDecodeStatus.h"

namespace Reassembly {
namespace {

/// Segments can leap over the headers of other files, each of which is tested in its turn. Without a limit, a medium
/// that is made of such files would take quadratic time.
constexpr int kMostHeadersPassed = 16;
constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";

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
            case ScoreStatus::EndOfImage: return {CarveResult::EndFound, block};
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

/// Blocks without seams were accepted untested. Of those, only as many count as the file's structure vouches for.
BlockNumber provenEnd(const JpegDecodeStatus& image, const io::WindowReader& file, BlockNumber end) {
    if (!image.sosSeen && image.jfifSeen) return validateExifThumbnail(file).value_or(end);
    if (image.progressive) return file.lastBlockOf(image.sosSeen ? image.headerLength : 0);
    return end;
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
        carve.endBlock = provenEnd(scorer.getStatus(), io::WindowReader(window, start), carve.endBlock);
    }
    scorer.release();
    return carve;
}

}  // namespace Reassembly

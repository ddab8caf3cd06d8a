/*
 * Sorts an unclaimed run into bins by the entropy and histogram of its bytes. Below the JPEG
 * threshold it is tried as text and then given to the classifier, with the nearest bin as the
 * fallback; from the threshold on it is tried as JPEG and, if the entropy is high enough, as each
 * compressed type. The bin methods share one `Run`, whose flags record the bins already reached,
 * so overlapping tests add it to a bin once.
 */
#include "carving/collation/RunClassifier.h"

#include <algorithm>

#include "carving/collation/RecordMaker.h"

namespace Reassembly {
namespace {

using enum FileType;

constexpr FileType kTextTypes[] = {Office, Html, Eml};
constexpr FileType kCompressedTypes[] = {Zip, Avi, Mp3, Gif, Wmav, Mov, Gz};
constexpr double kFarthestBin = 100.0;

}  // namespace

RunClassifier::RunClassifier(const CollationData& data, WindowRecords& records) : data_(data), records_(records) {
    for (int32_t type = 0; type < MAX_FILE_TYPE; ++type) {
        const Bin* bin = records.openBin(static_cast<FileType>(type));
        if (bin && bin->type() != Unknown) openBins_.push_back(bin);
    }
}

bool RunClassifier::classifyUnclaimed(const io::BlockRange& blocks) {
    Fragment* fragment = records_.insertFragment(blocks);
    if (!fragment) return false;
    // Measuring also sets the entropy on which the branches below depend.
    Run run{*fragment, fragment->blocks().front()->buffer(), measureEntropy(*fragment), {}};

    if (fragment->entropy() < data_.jpegEntropy) {
        // A text match does not end the search: the classifier may still add a further bin.
        binTextFragment(run);
        return binOscarFragment(run) != Unknown || binNearestFragment(run);
    }
    return binJpegFragment(run) && (fragment->entropy() < data_.zipLikeEntropy || binHighEntropyFragment(run));
}

bool RunClassifier::binTextFragment(Run& run) {
    if (data_.heuristics.isLanguageBlock(run.histogram)) {
        // A closed bin counts as success here, so only a failed add stops the loop.
        return std::ranges::all_of(kTextTypes, [&](FileType type) { return addIfOpen(run, type); });
    }
    const bool fitsOffice = isOpen(Office) && data_.heuristics.isFatTableOrZeroBlock(run.firstBlock, run.histogram);
    return !fitsOffice || addOnce(run, Office);
}

FileType RunClassifier::binOscarFragment(Run& run) {
    const FileType type = BinNameMapping::lookup(
        data_.classifier.classify(run.histogram, [this](FileType candidate) { return isOpen(candidate); }));
    // The histogram alone does not settle JPEG; without this confirmation the caller goes on to
    // the nearest bin.
    if (type == Jpeg && !HeuristicsMgmt::isJpegEntropyData(run.firstBlock, run.histogram)) return Unknown;
    if (type != Unknown) addOnce(run, type);
    return type;
}

bool RunClassifier::binNearestFragment(Run& run) {
    const auto blockSize = static_cast<double>(run.firstBlock.size());
    FileType nearest = Unknown;
    double shortest = kFarthestBin;
    for (const Bin* bin : openBins_) {
        const double distance = HeuristicsMgmt::histogramDistance(bin->histogram(), run.histogram, blockSize);
        // On a tie the bin with the lower type stays: distances of 40, 25 and 25 choose the
        // second. If none is below the limit, the type remains `Unknown`.
        if (distance < shortest) {
            shortest = distance;
            nearest = bin->type();
        }
    }
    return addOnce(run, nearest);
}

bool RunClassifier::binJpegFragment(Run& run) {
    const bool fits = isOpen(Jpeg) && HeuristicsMgmt::isJpegEntropyData(run.firstBlock, run.histogram);
    return !fits || addOnce(run, Jpeg);
}

bool RunClassifier::binHighEntropyFragment(Run& run) {
    return std::ranges::all_of(kCompressedTypes, [&](FileType type) { return addIfOpen(run, type); });
}

/// True when the run is in that bin afterwards.
bool RunClassifier::addOnce(Run& run, FileType type) {
    const auto binned = run.binned.testTypeFlag(type);
    if (!binned) return false;
    // The flag is set only after the add has succeeded, so a failed one is not taken for a bin
    // already reached.
    return *binned || (records_.addFragmentToBin(&run.fragment, type, run.histogram) && run.binned.setTypeFlag(type));
}

}  // namespace Reassembly

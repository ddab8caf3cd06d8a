/*
 * Loads the data files and builds from them what a scan looks things up in. The list file names
 * the others; loadFiles reads those into the dictionary, the pattern reader and the models, and
 * load then derives the classifier, pattern table and search from them. The first failure ends the
 * load and leaves the earlier parts filled, so an object whose load failed must not be used.
 */
#include "carving/collation/CollationData.h"

#include <algorithm>

#include "carving/config/ConfigurationDirectives.h"
#include "carving/config/ConfigurationReader.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

// Stops at the first file that fails, and only then calls refuse. An empty list of files counts as
// success.
template <class Loader>
bool loadEach(const ConfigurationReader::FileNames& files, Loader& loader, std::string_view failure) {
    return std::ranges::all_of(files, [&](const std::string& file) { return loader.load(file); }) || refuse(failure);
}

}  // namespace

bool CollationData::load(const std::string& listFile, const ConfigurationDirectives& directives,
                         CollationProgress& progress) {
    ConfigurationReader list;
    if (!list.open(listFile)) {
        diagnose("_ERROR_ Problem with config reader LOAD in collation");
        return false;
    }
    if (!loadFiles(list, progress)) return false;

    classifier.init(models_);
    // Both are built from the same records, because BlockScanner takes the patternId of a search
    // match and looks it up in this table.
    patterns = PatternMgmt(patternReader_.records());
    if (!search.init(patternReader_.records())) {
        diagnose("_ERROR_ Problem with SearchMgmt in collation");
        progress.setStatus(CollationStatus::SearchFailed);
        return false;
    }

    heuristics.loadLimits(directives);
    footerZeroPercentage = directives.getAs<double>("footer_zero_percentage");
    jpegEntropy = directives.getAs<double>("jpeg_entropy");
    zipLikeEntropy = directives.getAs<double>("zip_like_entropy");
    return true;
}

bool CollationData::loadFiles(const ConfigurationReader& list, CollationProgress& progress) {
    if (!loadEach(list.dictionaryFiles(), dictionary, "_ERROR_ Problem with dictionary load in collation")) {
        return false;
    }
    const bool loaded =
        loadEach(list.keywordFiles(), patternReader_, "_ERROR_ Problem with pattern reader LOAD in collation") &&
        loadEach(list.oscarFiles(), models_, "_ERROR_ Problem with OSCARDB LOAD in collation");
    if (!loaded) progress.setStatus(CollationStatus::PatternsFailed);
    return loaded;
}

}  // namespace Reassembly

#pragma once

#include "carving/classify/Dictionary.h"
#include "carving/classify/HeuristicsMgmt.h"
#include "carving/classify/OSCAR.h"
#include "carving/classify/PatternMgmt.h"
#include "carving/classify/PatternReader.h"
#include "carving/classify/SearchMgmt.h"
#include "carving/collation/CollationProgress.h"

namespace Reassembly {

class ConfigurationReader;

/// What the data files say: the signatures, words, models and limits by which blocks are judged. Read-only once loaded.
class CollationData {
public:
    CollationData() = default;
    CollationData(const CollationData&) = delete;
    CollationData& operator=(const CollationData&) = delete;

    /// Reads the list file and all the files that it names. Reports what fails, some of it in the status too.
    [[nodiscard]] bool load(const std::string& listFile, const ConfigurationDirectives& directives,
                            CollationProgress& progress);

    Dictionary dictionary;
    PatternMgmt patterns;
    SearchMgmt search;
    OSCAR classifier;
    HeuristicsMgmt heuristics;

    /// The share of zeros after a JPEG's or GIF's footer that makes it credible.
    double footerZeroPercentage = 0;
    /// In bits per byte: where a run stops being taken for text, and where it may be any compressed data.
    double jpegEntropy = 0;
    double zipLikeEntropy = 0;

private:
    bool loadFiles(const ConfigurationReader& list, CollationProgress& progress);

    PatternReader patternReader_;
    OSCARDb models_;
};

}  // namespace Reassembly

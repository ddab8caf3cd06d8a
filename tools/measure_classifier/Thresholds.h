#pragma once

#include <filesystem>

#include "measure_classifier/Corpus.h"

namespace Reassembly::tools {

/// The values of config.ini that decide something.
struct Thresholds {
    double jpegEntropy = 0;
    double zipLikeEntropy = 0;
    int footerZeroPercentage = 0;
    int zeroLimit = 0;
    int languageLimit = 0;
};

/// Prints the figures on which each choice rests.
[[nodiscard]] Thresholds measureThresholds(const Corpus& corpus);

void writeConfiguration(const std::filesystem::path& folder, const Thresholds& thresholds);

}  // namespace Reassembly::tools

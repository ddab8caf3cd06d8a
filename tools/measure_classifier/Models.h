#pragma once

#include <filesystem>

#include "measure_classifier/Corpus.h"

namespace Reassembly::tools {

/// Measures the classifier's classes, and writes them and their database into the folder's models/.
/// JPEG blocks with less than `jpegEntropy` are a class of their own.
void writeModels(const std::filesystem::path& folder, const Corpus& corpus, double jpegEntropy);

}  // namespace Reassembly::tools

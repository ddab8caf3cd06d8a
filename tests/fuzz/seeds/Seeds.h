#pragma once

#include <vector>

#include "support/SampleFiles.h"

// Valid inputs for the fuzzers to start from. The smaller they are, the more a change to them is worth.

namespace Reassembly::test {

/// Files of all the formats that are decoded or carved, in their main variants.
[[nodiscard]] std::vector<SampleFile> seedFiles();

struct SeedMedium {
    std::string name;
    Bytes bytes;
};

/// Each partition map and file system. The files on them are all zeros.
[[nodiscard]] std::vector<SeedMedium> seedMedia();

}  // namespace Reassembly::test

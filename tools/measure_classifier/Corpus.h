#pragma once

#include <vector>

#include "carving/classify/Histogram.h"
#include "support/Bytes.h"

namespace Reassembly::tools {

using Files = std::vector<test::Bytes>;

/// The smallest, the most common and a large size of a cluster.
inline constexpr size_t kBlockSizes[] = {512, 4096, 32768};

/// Content of each kind that the collation tells apart.
struct Corpus {
    /// The coded data of the measuring photos, up to and with the end-of-image marker: as they are, encoded in
    /// several other ways, and with a large flat area, like a burnt-out sky.
    Files jpegScans;
    /// The licence texts that every Debian system has: plain, in UTF-16, and marked up as a web page.
    Files prose;
    Files wideProse;
    Files html;
    /// A PNG picture, sound in two formats, and noise.
    Files compressed;
};

[[nodiscard]] Corpus loadCorpus();

/// Every whole block of the files.
[[nodiscard]] std::vector<ByteView> blocksOf(const Files& files, size_t blockSize);
[[nodiscard]] std::vector<Histogram> histogramsOf(const Files& files, size_t blockSize);

}  // namespace Reassembly::tools

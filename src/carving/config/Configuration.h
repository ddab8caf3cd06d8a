#pragma once

#include <cstdint>

namespace Reassembly {

/// What a carver is configured with. Each carver knows which kind it gets.
struct Configuration {
    virtual ~Configuration() = default;
};

struct GenericCarverConfiguration : Configuration {
    int32_t blockSize = 512;
};

struct CIFFConfiguration : Configuration {
    int32_t blockSize = 0;
};

struct PDFConfiguration : Configuration {
    int32_t blockSize = 0;
};

}  // namespace Reassembly

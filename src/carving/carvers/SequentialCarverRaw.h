/*
 * Declares one carver for each raw format, so the caller chooses the format by the class it
 * creates. They override only `carveFromHeader()` and add no fields, so a keyword hit gets
 * whatever `SequentialCarver` does with it.
 */
#pragma once

#include "carving/carvers/SequentialCarver.h"

// The carvers of the camera raw formats. Each hands the work to its end finder in decoders/raw/.

namespace Reassembly {

// Not among the formats that `SequentialCarverRawTiff` passes on, so CIFF is reached through this
// class.
class SequentialCarverRawCiff final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

class SequentialCarverRawCr2 final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

class SequentialCarverRawNef final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

// Like CIFF, not a type that `SequentialCarverRawTiff` passes on.
class SequentialCarverRawOrf final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

class SequentialCarverRawDng final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

class SequentialCarverRawArw final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly

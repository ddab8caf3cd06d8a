#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Walks the local records and the central directory of a ZIP archive to the end record. An archive whose sizes come
/// after the data, or that has ZIP64 records, stops at the last record that could be reached.
class SequentialCarverZip final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly

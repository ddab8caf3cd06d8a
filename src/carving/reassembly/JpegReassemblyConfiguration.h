#pragma once

#include "carving/carvers/sht/JoinStatistics.h"
#include "carving/reassembly/JpegReassemblySettings.h"

namespace Reassembly {

/// The reassembly's copy of the probability tables. Loading it shows early that the data files are in place.
class JpegReassemblyConfiguration : public JoinStatistics {
public:
    using JoinStatistics::JoinStatistics;

    /// The defaults. A search is given the settings that it is to use.
    [[nodiscard]] const JpegReassemblySettings& settings() const { return settings_; }

private:
    JpegReassemblySettings settings_;
};

}  // namespace Reassembly

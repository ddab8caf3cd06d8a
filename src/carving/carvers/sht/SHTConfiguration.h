#pragma once

#include "carving/carvers/sht/JoinStatistics.h"

namespace Reassembly {

class SHTScorer;

/// All that the sequential hypothesis test needs. Borrows the scorer, which its copies share.
class SHTConfiguration : public JoinStatistics {
public:
    SHTConfiguration(const std::string& rightFile, const std::string& wrongFile, FileType type, SHTScorer& scorer)
        : JoinStatistics(rightFile, wrongFile, type), scorer_(&scorer) {}

    [[nodiscard]] SHTScorer& getScorer() const { return *scorer_; }

private:
    SHTScorer* scorer_;
};

}  // namespace Reassembly

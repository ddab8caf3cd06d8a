#pragma once

#include <string>

#include "carving/carvers/sht/ProbabilityTable.h"
#include "carving/config/Configuration.h"
#include "utils/FileType.h"

namespace Reassembly {

inline constexpr char kJpegRightProbabilityFile[] = "jpeg_right_prob.txt";
inline constexpr char kJpegWrongProbabilityFile[] = "jpeg_wrong_prob.txt";

/// What right and wrong joins score, and the limits at which the hypothesis test decides between them.
class JoinStatistics : public Configuration {
public:
    /// A likelihood ratio from here up declares the break.
    static constexpr double kUpperRatioLimit = 9.0e13;
    /// A ratio from here down accepts the block.
    static constexpr double kLowerRatioLimit = 0.6;
    /// A score below this, or below the image's mean score where that is higher, accepts the block.
    static constexpr double kMinimumMeanScore = 0.03;
    /// A single undecided block at the end of a run is counted in when it scores below this.
    static constexpr double kLastScoreLimit = 0.05;
    /// A seam across a whole row that scores above this proves a break that the test found: it is rougher than any
    /// continuation on the medium that the reassembly takes at once.
    static constexpr double kProvenBreakScore = 0.05;
    /// No right join of those measured for the tables scored above this, and nearly half of the wrong ones that decode
    /// did. A seam across a whole row that scores above it shows foreign data, wherever it lies.
    static constexpr double kForeignSeamScore = 0.1;

    /// Reads both tables. Ask `isLoaded` for the outcome.
    JoinStatistics(const std::string& rightFile, const std::string& wrongFile, FileType type);

    /// False when a file is missing or malformed; the object must not be used then.
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] FileType fileType() const { return type_; }

    /// How many times likelier the score is after a wrong join than after a right one.
    [[nodiscard]] double likelihoodRatio(double score) const;

    /// Unless this is set, the test decodes on after the break, and takes the break back if the image ends well and
    /// no seam proved it.
    void setStopAtFragmentationPoint(bool stop) { stopAtFragmentationPoint_ = stop; }
    [[nodiscard]] bool stopsAtFragmentationPoint() const { return stopAtFragmentationPoint_; }

private:
    ProbabilityTable right_;
    ProbabilityTable wrong_;
    FileType type_;
    bool stopAtFragmentationPoint_ = false;
    bool loaded_ = false;
};

}  // namespace Reassembly

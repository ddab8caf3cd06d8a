#include "carving/carvers/sht/JoinStatistics.h"

#include <fstream>

#include "platform/Files.h"

namespace Reassembly {
namespace {

/// Stands in for the probability of a score that no right join was seen to have.
constexpr double kUnseenProbability = 0.0001;

std::optional<ProbabilityTable> readTable(const std::string& name) {
    std::ifstream file(platform::pathFromUtf8(name));
    return file ? ProbabilityTable::read(file) : std::nullopt;
}

}  // namespace

JoinStatistics::JoinStatistics(const std::string& rightFile, const std::string& wrongFile, FileType type)
    : type_(type) {
    auto wrong = readTable(wrongFile);
    auto right = readTable(rightFile);
    if (!wrong || !right) return;
    wrong_ = std::move(*wrong);
    right_ = std::move(*right);
    loaded_ = true;
}

double JoinStatistics::likelihoodRatio(double score) const {
    const double right = right_.lookup(score);
    return wrong_.lookup(score) / (right != 0 ? right : kUnseenProbability);
}

}  // namespace Reassembly

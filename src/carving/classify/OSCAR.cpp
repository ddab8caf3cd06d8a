/*
 * Compares a run's byte counts with the mean counts of each enabled class and names the nearest.
 * The counts are not scaled, so they must cover about as much data as those behind the means.
 */
#include "carving/classify/OSCAR.h"

namespace Reassembly {
namespace {

// The search starts from this distance, so a class must be nearer than it to be chosen at all.
constexpr double kFarthestMatch = 100000;
// Keeps a deviation of 0 from dividing by zero; a count that is off by one there adds 1,000,000,
// which rules the class out.
constexpr double kLeastDeviation = 1e-6;

constexpr std::pair<std::string_view, FileType> kClassTypes[] = {
    {"office3", FileType::Office}, {"office4", FileType::Office}, {"jpeg2", FileType::Jpeg}, {"jpeg3", FileType::Jpeg},
    {"html", FileType::Html},      {"mail", FileType::Eml},       {"rtf", FileType::Rtf},
};

/// Stops adding up at `limit`.
double distanceTo(const OscarBin& model, const Histogram& histogram, double limit) {
    double distance = 0;
    for (size_t byte = 0; byte < histogram.size() && distance < limit; ++byte) {
        const double difference = histogram[byte] - model.means[byte];
        distance += difference * difference / (model.deviations[byte] + kLeastDeviation);
    }
    return distance;
}

}  // namespace

FileType BinNameMapping::lookup(std::string_view className) {
    for (const auto& [name, type] : kClassTypes) {
        if (name == className) return type;
    }
    return FileType::Unknown;
}

// The name is a view into the database, which must outlive it unchanged. Of two equally near
// classes the earlier wins.
std::string_view OSCAR::classify(const Histogram& histogram, const std::function<bool(FileType)>& isEnabled) const {
    if (!database_) return {};
    std::string_view nearest;
    double shortest = kFarthestMatch;
    for (const OscarBin& model : database_->models()) {
        if (!isEnabled(BinNameMapping::lookup(model.name))) continue;
        if (const double distance = distanceTo(model, histogram, shortest); distance < shortest) {
            shortest = distance;
            nearest = model.name;
        }
    }
    return nearest;
}

}  // namespace Reassembly

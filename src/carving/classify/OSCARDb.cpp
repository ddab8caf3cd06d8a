/*
 * Reads the classifier's classes: a database file names them, and each has its means and
 * deviations in two files of its own. load checks a line and passes its fields to loadClass, which
 * stores the class only once both files have been read in full.
 */
#include "carving/classify/OSCARDb.h"

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include "carving/config/TextFile.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

/// One of the two files of a class.
struct ValueFile {
    const char* extension;
    const char* cannotOpen;
    const char* notANumber;
};

constexpr ValueFile kMeans{".mn", "_ERROR_ Cannot open bin-specific mean data ",
                           "_ERROR_ double cast exceptiona in OSCARDb"};
constexpr ValueFile kDeviations{".std", "_ERROR_ Cannot open bin-specific std dev data ",
                                "_ERROR_ double cast exceptionb in OSCARDb"};

std::optional<OscarBin::Values> readValues(const std::string& path, const ValueFile& file) {
    const auto lines = readLines(path + file.extension);
    if (!lines) {
        diagnose(file.cannotOpen, path, file.extension);
        return std::nullopt;
    }
    OscarBin::Values values;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i == lines->size()) return std::nullopt;
        if (!boost::conversion::try_lexical_convert((*lines)[i], values[i])) {
            diagnose(file.notANumber);
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace

bool OSCARDb::load(const std::string& fileName) {
    const auto lines = readLines(fileName);
    if (!lines) {
        diagnose("Cannot open base configuration file for oscar");
        return false;
    }

    // The whole line must match. The path may hold no dot, blank or hyphen and goes without its
    // extension: `jpeg2:pdf:bins/jpeg2` reads `bins/jpeg2.mn` and `bins/jpeg2.std`.
    static const boost::regex kClass(R"((\w+):(\w+):([\w|\\/]+))");
    int number = 0;
    for (const std::string& line : *lines) {
        ++number;
        boost::smatch match;
        if (!boost::regex_match(line, match, kClass)) {
            diagnose("_ERROR_ in oscar configuration file at line no. ", number);
            return false;
        }
        if (!loadClass(match[1], match[2], match[3])) {
            diagnose("_ERROR_ Invalid configuration directive at line no. ", number);
            return false;
        }
    }
    return true;
}

bool OSCARDb::loadClass(const std::string& name, const std::string& kind, const std::string& path) {
    const auto means = readValues(path, kMeans);
    // The deviations are not tried when the means failed, so the one test below covers both files.
    const auto deviations = means ? readValues(path, kDeviations) : std::nullopt;
    if (!deviations) return false;
    // A class of another kind has its files read and checked, but is not kept, and still counts as
    // a success.
    if (kind == "pdf") models_.push_back({name, *means, *deviations});
    if (kind == "roc") rateOfChangeModels_.push_back({name, *means, *deviations});
    return true;
}

}  // namespace Reassembly

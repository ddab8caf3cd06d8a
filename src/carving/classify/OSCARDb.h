#pragma once

#include <array>
#include <string>
#include <vector>

namespace Reassembly {

/// One class of content: for each byte value, the mean of its count and the standard deviation.
struct OscarBin {
    using Values = std::array<double, 256>;

    std::string name;
    Values means;
    Values deviations;
};

/// The classes that the classifier knows, read from databases of name:kind:path lines.
class OSCARDb {
public:
    /// Adds the classes of one database. Stops at the first bad line; the classes before it stay.
    [[nodiscard]] bool load(const std::string& fileName);

    /// The classes of the kind "pdf", which the classifier chooses from, in the order of their files.
    [[nodiscard]] const std::vector<OscarBin>& models() const { return models_; }
    /// The classes of the kind "roc", which it does not consult.
    [[nodiscard]] const std::vector<OscarBin>& rateOfChangeModels() const { return rateOfChangeModels_; }

private:
    bool loadClass(const std::string& name, const std::string& kind, const std::string& path);

    std::vector<OscarBin> models_;
    std::vector<OscarBin> rateOfChangeModels_;
};

}  // namespace Reassembly

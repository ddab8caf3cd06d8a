#pragma once

#include <functional>
#include <string_view>

#include "carving/classify/Histogram.h"
#include "carving/classify/OSCARDb.h"
#include "utils/FileType.h"

namespace Reassembly {

/// The file type that each class of the classifier stands for.
struct BinNameMapping {
    /// `FileType::Unknown` for a name that it does not have.
    [[nodiscard]] static FileType lookup(std::string_view className);
};

/// Assigns a run to the class whose byte statistics are nearest to its own. Borrows the database.
class OSCAR {
public:
    void init(const OSCARDb& database) { database_ = &database; }

    /// The name of the nearest class among those whose type is enabled; empty when none is near enough.
    [[nodiscard]] std::string_view classify(const Histogram& histogram,
                                            const std::function<bool(FileType)>& isEnabled) const;

private:
    const OSCARDb* database_ = nullptr;
};

}  // namespace Reassembly

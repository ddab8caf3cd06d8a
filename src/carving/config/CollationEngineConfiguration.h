#pragma once

#include <optional>
#include <string>

#include "carving/config/ConfigurationDirectives.h"

namespace Reassembly {

class PartitionInformationManager;

/// What a collation engine is set up from: the directives of config.ini, and the store that receives its finds.
class CollationEngineConfiguration {
public:
    /// False, with the reasons reported, when the file is missing or lacks a directive.
    [[nodiscard]] bool load(const std::string& fileName);

    /// Null until a load succeeds, and after one that fails.
    [[nodiscard]] const ConfigurationDirectives* directives() const { return directives_ ? &*directives_ : nullptr; }
    /// The name of the list file; empty without directives.
    [[nodiscard]] std::string baseConfig() const;

    /// The store is borrowed.
    void setStore(PartitionInformationManager* store) { store_ = store; }
    [[nodiscard]] PartitionInformationManager* store() const { return store_; }

private:
    std::optional<ConfigurationDirectives> directives_;
    PartitionInformationManager* store_ = nullptr;
};

}  // namespace Reassembly

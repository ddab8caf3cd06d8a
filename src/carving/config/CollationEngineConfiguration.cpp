/*
 * Holds the directives as a whole: a failed read or validation drops them, those of an earlier
 * load included, so callers see a full set or none.
 */
#include "carving/config/CollationEngineConfiguration.h"

namespace Reassembly {

bool CollationEngineConfiguration::load(const std::string& fileName) {
    directives_.emplace();
    if (!directives_->read(fileName) || !directives_->validate()) directives_.reset();
    return directives_.has_value();
}

std::string CollationEngineConfiguration::baseConfig() const {
    return directives_ ? directives_->getAs<std::string>("base_config") : "";
}

}  // namespace Reassembly

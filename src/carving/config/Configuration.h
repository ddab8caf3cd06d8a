#pragma once

namespace Reassembly {

/// The base of whatever a carver or a search is configured with.
class Configuration {
public:
    virtual ~Configuration() = default;
};

}  // namespace Reassembly

#pragma once

#include <boost/any.hpp>
#include <map>
#include <string>

namespace Reassembly {

/// The fifteen typed name:value lines of config.ini. There are no defaults: every one must be in the file.
class ConfigurationDirectives {
public:
    /// False only when the file cannot be opened. A bad line is reported and skipped.
    bool read(const std::string& fileName);
    /// Refuses a name that is no directive, and a text that is not of the directive's type.
    bool setValue(const std::string& name, const std::string& text);
    /// Reports every directive that has no value.
    [[nodiscard]] bool validate() const;

    /// An int32_t, a double or a std::string; empty when the directive has no value.
    [[nodiscard]] boost::any get(const std::string& name) const;
    /// The value of a directive that has one, in its declared type. Throws otherwise.
    template <class Value>
    [[nodiscard]] Value getAs(const std::string& name) const {
        return boost::any_cast<Value>(get(name));
    }

private:
    std::map<std::string, boost::any> values_;
};

}  // namespace Reassembly

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Reassembly {

enum class PropertyType : int32_t { Text = 0, Integer = 2, Rational = 3, NotSet = 6 };

/// A named value, as text: an Exif or IPTC entry ("Exif.Image.DateTime") or a header field ("Width").
struct ImageProperty {
    std::string name;
    std::string value;
    PropertyType type = PropertyType::NotSet;

    [[nodiscard]] static ImageProperty integer(std::string name, int64_t value) {
        return {std::move(name), std::to_string(value), PropertyType::Integer};
    }

    void assign(std::string newName, std::string newValue, PropertyType newType) {
        *this = {std::move(newName), std::move(newValue), newType};
    }

    friend bool operator==(const ImageProperty&, const ImageProperty&) = default;
};

using PropertyList = std::vector<ImageProperty>;

}  // namespace Reassembly

#pragma once

#include <filesystem>
#include <string>

namespace Reassembly::platform {

/// The first line of a sysfs attribute without its trailing blanks; empty when there is no such attribute.
[[nodiscard]] std::string readAttribute(const std::filesystem::path& path);

}  // namespace Reassembly::platform

#pragma once

#include <filesystem>
#include <string>

#include "support/Bytes.h"

namespace Reassembly::test {

/// Runs a shell command and returns its standard output. When it fails, throws with what it wrote to its standard
/// error. The tools in sbin are on its PATH, and its locale and time zone are C.UTF-8 and UTC.
Bytes run(const std::string& command, ByteView input = {});

/// The path as one word of a shell command.
[[nodiscard]] std::string shellWord(const std::filesystem::path& path);

}  // namespace Reassembly::test

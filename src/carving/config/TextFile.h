#pragma once

#include <optional>
#include <string>
#include <vector>

// Reading the engine's data files. Names are relative to the current directory.

namespace Reassembly {

enum class Comments { None, FromDollar };

/// The lines of a text file, without their line ends (LF or CR LF) and comments. Empty lines are left out. Nothing
/// when the file cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> readLines(const std::string& fileName,
                                                                Comments comments = Comments::None);

/// What stands between any of the separators; empty pieces are left out.
[[nodiscard]] std::vector<std::string> splitAt(const std::string& text, const char* separators = " ,\t");

}  // namespace Reassembly

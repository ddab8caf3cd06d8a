#pragma once

#include <set>
#include <string>
#include <string_view>

namespace Reassembly {

/// Words by which text is recognised where it runs across the end of a block.
class Dictionary {
public:
    /// Adds the file's words as they are written. False when it cannot be opened.
    [[nodiscard]] bool load(const std::string& fileName);
    [[nodiscard]] bool contains(std::string_view word) const { return words_.contains(word); }

private:
    std::set<std::string, std::less<>> words_;
};

}  // namespace Reassembly

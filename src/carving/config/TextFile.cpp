/*
 * Reads text files into lines and cuts lines into pieces for the configuration readers.
 */
#include "carving/config/TextFile.h"

#include <boost/tokenizer.hpp>
#include <fstream>

#include "platform/Files.h"

namespace Reassembly {

std::optional<std::vector<std::string>> readLines(const std::string& fileName, Comments comments) {
    std::ifstream file(platform::pathFromUtf8(fileName), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.ends_with('\r')) line.pop_back();
        // Without a '$' find returns npos, and substr keeps the whole line.
        if (comments == Comments::FromDollar) line = line.substr(0, line.find('$'));
        if (!line.empty()) lines.push_back(std::move(line));
    }
    // A loop that ran to the end of the file has set eof; a file that did not open has only the
    // fail bit.
    if (!file.eof()) return std::nullopt;
    return lines;
}

std::vector<std::string> splitAt(const std::string& text, const char* separators) {
    const boost::tokenizer pieces(text, boost::char_separator<char>(separators));
    return {pieces.begin(), pieces.end()};
}

}  // namespace Reassembly

/*
 * Sorts the names in a list file by the section headings that precede them. The current section is
 * handed from line to line, so it lasts until the next heading. Opening another file adds to the
 * lists.
 */
#include "carving/config/ConfigurationReader.h"

#include "carving/config/TextFile.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

bool ConfigurationReader::open(const std::string& fileName) {
    const auto lines = readLines(fileName, Comments::FromDollar);
    if (!lines) {
        diagnose("Could not open configuration file ", fileName);
        return false;
    }
    FileNames* section = nullptr;
    for (const std::string& line : *lines) section = parseLine(line, section);
    return true;
}

ConfigurationReader::FileNames* ConfigurationReader::parseLine(const std::string& line, FileNames* section) {
    // A heading may share its line with names: "[keyword] a.txt b.txt" adds both. Names before the
    // first heading are dropped.
    for (const std::string& token : splitAt(line)) {
        if (token == "[keyword]") {
            section = &keywordFiles_;
        } else if (token == "[dictionary]") {
            section = &dictionaryFiles_;
        } else if (token == "[oscar]") {
            section = &oscarFiles_;
        } else if (section) {
            section->push_back(token);
        }
    }
    return section;
}

void ConfigurationReader::clear() {
    keywordFiles_.clear();
    dictionaryFiles_.clear();
}

}  // namespace Reassembly

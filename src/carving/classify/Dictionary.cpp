/*
 * Fills the word set from a text file, line by line; a repeated word is kept once, and a further
 * file adds to the words already there.
 */
#include "carving/classify/Dictionary.h"

#include "carving/config/TextFile.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

bool Dictionary::load(const std::string& fileName) {
    const auto lines = readLines(fileName);
    if (!lines) {
        diagnose("Could not open dictionary file ", fileName);
        return false;
    }
    for (const std::string& line : *lines) {
        for (std::string& word : splitAt(line)) words_.insert(std::move(word));
    }
    return true;
}

}  // namespace Reassembly

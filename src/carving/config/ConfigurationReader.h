#pragma once

#include <string>
#include <vector>

namespace Reassembly {

/// Reads the list file, whose three sections name the pattern files, the dictionaries and the classifier's databases.
class ConfigurationReader {
public:
    using FileNames = std::vector<std::string>;

    /// False when the file cannot be opened.
    [[nodiscard]] bool open(const std::string& fileName);

    /// Each in the order of the file.
    [[nodiscard]] const FileNames& keywordFiles() const { return keywordFiles_; }
    [[nodiscard]] const FileNames& dictionaryFiles() const { return dictionaryFiles_; }
    [[nodiscard]] const FileNames& oscarFiles() const { return oscarFiles_; }

    /// Empties the keyword and the dictionary list.
    void clear();

private:
    /// Returns the section in which the line ends; null before the first.
    FileNames* parseLine(const std::string& line, FileNames* section);

    FileNames keywordFiles_;
    FileNames dictionaryFiles_;
    FileNames oscarFiles_;
};

}  // namespace Reassembly

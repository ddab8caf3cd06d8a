#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace Reassembly::test {

/// A new folder that is deleted, with all that it holds, when this goes.
class TempDir {
public:
    TempDir() {
        // Names of one length, so that the fuzzers see the same work done every time.
        std::uniform_int_distribution<int> nineDigits(100'000'000, 999'999'999);
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() / ("corvane-" + std::to_string(nineDigits(random)));
        } while (!std::filesystem::create_directory(path_));
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Makes a folder the current directory while it lives. The engine reads its data files from there.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_ = std::filesystem::current_path();
};

}  // namespace Reassembly::test

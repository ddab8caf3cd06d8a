#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "io/FileLayout.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace Reassembly::test {

/// An NTFS volume in an image file, made by mkntfs and filled by ntfscp, with no need for root or a mount. Names are
/// UTF-8 and lie in the root. Everything throws when a tool fails.
///
/// The tools can neither delete nor make folders, so `remove` and `editRecord` patch the image. They leave the folder
/// indexes as they are: add all files first.
class NtfsVolume {
public:
    static constexpr std::time_t kDefaultTime = 1'600'000'000;

    /// `options` go to mkntfs, such as "-c 512 -L CARD". It wants 2 MiB at least, and takes about half of that.
    explicit NtfsVolume(int64_t kibibytes, const std::string& options = "");

    /// Both return the number of the file's record.
    int64_t addFile(const std::string& name, ByteView content, std::time_t modified = kDefaultTime);
    /// No fragment is longer than 8 clusters. From about 200 fragments on, the file needs extension records.
    int64_t addFragmentedFile(const std::string& name, ByteView content);
    void addStream(const std::string& name, const std::string& stream, ByteView content);

    /// Deletes a file as Windows does: its records and clusters are marked as free, and keep their content.
    void remove(int64_t number);

    /// A file record with its true bytes at the ends of its sectors.
    [[nodiscard]] Bytes record(int64_t number) const;
    /// Lets `edit` change such a copy, and writes it back.
    void editRecord(int64_t number, const std::function<void(Bytes&)>& edit);
    void markClusters(const io::FileLayout& clusters, bool used);
    void write(int64_t position, ByteView bytes);

    /// These three are what ntfsinfo says, which knows only live files.
    [[nodiscard]] io::FileLayout runsOf(int64_t number) const;
    [[nodiscard]] std::vector<int64_t> recordsOf(int64_t number) const;  ///< The base record comes first.
    [[nodiscard]] int64_t freeBytes() const;

    [[nodiscard]] int64_t clusterBytes() const { return clusterBytes_; }
    [[nodiscard]] int64_t positionOfRecord(int64_t number) const;
    [[nodiscard]] const std::filesystem::path& image() const { return image_; }
    [[nodiscard]] Bytes bytes() const { return readFile(image_); }

private:
    [[nodiscard]] std::vector<int64_t> ntfsinfo(const std::string& options, const std::string& awkProgram) const;
    [[nodiscard]] Bytes read(int64_t position, int64_t length) const;
    [[nodiscard]] int64_t bitmapPosition() const;

    TempDir folder_;
    std::filesystem::path image_ = folder_ / "volume.img";
    int64_t clusterBytes_ = 0;
    int64_t clusters_ = 0;
    int64_t recordBytes_ = 0;
};

}  // namespace Reassembly::test

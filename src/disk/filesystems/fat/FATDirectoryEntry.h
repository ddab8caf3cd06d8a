#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <string>

#include "io/BlockRange.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// One 32-byte slot of a FAT folder. Borrows the bytes.
class FATDirectoryEntry {
public:
    static constexpr int64_t kBytes = 32;
    static constexpr size_t kNameBytes = 11;

    enum class Kind {
        Nothing,  ///< Unused, "." or "..", or bytes that are no entry.
        LongNameFragment,
        VolumeLabel,
        Folder,
        File,
    };

    /// `entryCount` is that of the volume's FAT.
    FATDirectoryEntry(ByteView bytes, int64_t entryCount) : bytes_(bytes), entryCount_(entryCount) {}

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] bool isDeleted() const;
    /// Whether the name, the cluster and the dates are those that a real entry could have.
    [[nodiscard]] bool isValidDirectoryEntry() const;

    /// The 11 bytes as they are stored.
    [[nodiscard]] std::string_view storedName() const { return bytes_.slice(0, kNameBytes).text(); }
    /// NAME.EXT, in the case that the entry asks for. A deleted entry's begins with 0xE5.
    [[nodiscard]] std::string buildShortName() const;
    /// The 13 units of a long-name fragment.
    [[nodiscard]] std::u16string fragmentText() const;

    [[nodiscard]] BlockNumber firstCluster() const;
    [[nodiscard]] int64_t size() const;

    /// Each is not-a-date-time when the entry has none, or an impossible one.
    [[nodiscard]] boost::posix_time::ptime creationTime() const;
    [[nodiscard]] boost::posix_time::ptime modificationTime() const;
    [[nodiscard]] boost::posix_time::ptime accessTime() const;

private:
    [[nodiscard]] bool isLongNameFragment() const;

    ByteView bytes_;
    int64_t entryCount_;
};

/// Puts a long name together from its fragments, which precede their entry, the name's end first.
class LongNameAccumulator {
public:
    void prepend(std::u16string_view fragment);
    /// The name up to its padding, a terminating zero included. Leaves the accumulator empty.
    [[nodiscard]] std::u16string take();

private:
    std::u16string units_;
};

}  // namespace Reassembly

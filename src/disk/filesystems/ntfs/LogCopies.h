#pragma once

#include <map>

#include "disk/filesystems/ntfs/MFTRecordParser.h"
#include "io/MediaStream.h"

namespace Reassembly::ntfs {

/// The earlier states of file records that the journal ($LogFile) still holds. They tell where a deleted file lay
/// when its own record no longer does.
class LogCopies {
public:
    /// Searches the journal, which lies in the clusters `runs`.
    void scanForFileRecords(io::MediaStream& window, const MFTRecordParser& parser, const io::FileLayout& runs);

    /// The runs of the newest copy that has the entry's record number and one of its names, or null.
    [[nodiscard]] const io::FileLayout* findRuns(const MFTEntry& entry) const;

private:
    /// From a record number and a name to the newest of `runs_` that had them.
    using Index = std::map<std::pair<RecordNumber, std::u16string>, size_t>;

    void add(const MFTEntry& copy);

    std::vector<io::FileLayout> runs_;
    Index byLongName_;
    Index byDosName_;
    /// A copy that was cut off before its names goes by those of the copy before it.
    std::u16string longName_;
    std::u16string dosName_;
    size_t bytesHeld_ = 0;
};

}  // namespace Reassembly::ntfs

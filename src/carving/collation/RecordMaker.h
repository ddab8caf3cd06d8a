#pragma once

#include "carving/collation/WindowRecords.h"

namespace Reassembly {

class PartitionInformationManager;

/// Makes a record of a run that a signature claimed, and puts it in the bin of the signature's type. A failure
/// concerns that run alone. Borrows the records and the store.
class RecordMaker {
public:
    RecordMaker(WindowRecords& records, PartitionInformationManager* store) : records_(records), store_(store) {}

    /// With `endFound` the run is a whole file, which goes into the store too. See `Header::endShown`.
    bool createHeader(FileType type, const io::BlockRange& blocks, bool endFound, bool endShown = true);
    bool createFooter(FileType type, const io::BlockRange& blocks);
    bool createFragment(FileType type, const io::BlockRange& blocks);

private:
    WindowRecords& records_;
    PartitionInformationManager* store_;
};

/// Counts the bytes of a record, but for its first `skippedBlocks`, and sets its entropy from them.
Histogram measureEntropy(Fragment& record, size_t skippedBlocks = 0);

}  // namespace Reassembly

#pragma once

#include <vector>

#include "carving/collation/CollationData.h"
#include "carving/collation/TypeFlags.h"
#include "carving/collation/WindowRecords.h"

namespace Reassembly {

/// Makes a fragment of a run that no signature claimed, and adds it to each open bin whose files it could be part of.
/// Borrows the data and the records. No header may be added or erased while it lives.
class RunClassifier {
public:
    RunClassifier(const CollationData& data, WindowRecords& records);

    /// After a failure the fragment stays in the bins that it has reached.
    bool classifyUnclaimed(const io::BlockRange& blocks);

private:
    struct Run {
        const Fragment& fragment;
        ByteView firstBlock;
        Histogram histogram;
        TypeFlags binned;
    };

    bool binTextFragment(Run& run);
    /// The type of the class that the classifier finds, or `Unknown`.
    FileType binOscarFragment(Run& run);
    bool binNearestFragment(Run& run);
    bool binJpegFragment(Run& run);
    bool binHighEntropyFragment(Run& run);

    bool addOnce(Run& run, FileType type);
    bool addIfOpen(Run& run, FileType type) { return !isOpen(type) || addOnce(run, type); }
    [[nodiscard]] bool isOpen(FileType type) const { return records_.openBin(type) != nullptr; }

    const CollationData& data_;
    WindowRecords& records_;
    std::vector<const Bin*> openBins_;  ///< In the order of their types, without that of the unknown type.
};

}  // namespace Reassembly

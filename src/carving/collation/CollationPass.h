#pragma once

#include <optional>

#include "carving/collation/BlockMapping.h"
#include "carving/collation/BlockRangeIterator.h"
#include "carving/collation/CarverSet.h"
#include "carving/collation/CollationData.h"
#include "carving/collation/RecordMaker.h"

namespace Reassembly {

/// One pass over the blocks of the window that no earlier pass has dealt with.
///
/// It scans block after block and makes the headers as it goes. The footers and fragments come after the scan, since
/// their runs may still grow or shrink, and the unclaimed runs last, since only then is it known which bins are open.
class CollationPass {
public:
    /// What the engine lends to a pass.
    struct Context {
        const io::MediaStream& window;
        const CollationData& data;
        CarverSet& carvers;
        WindowRecords& records;
        PartitionInformationManager* store;
        BlockRangeIterator& walk;  ///< Left at the block with which the next pass is to begin.
        CollationProgress& progress;
    };

    /// `used` receives the blocks of each run.
    CollationPass(const Context& context, io::BlockLayout& used);

    [[nodiscard]] bool run();
    [[nodiscard]] const std::optional<io::BlockRange>& edgeHeader() const { return edgeHeader_; }

private:
    [[nodiscard]] bool checkWindow() const;
    int64_t skipToLoadedBlock(BlockRangeIterator& walk) const;
    void scanBlocks();
    void recordClaimedRuns();
    void classifyUnclaimedRuns();
    void markUsed(const io::BlockRange& blocks);

    Context engine_;
    io::BlockLayout& used_;
    const io::BlockLayout inMemory_;
    RecordMaker maker_;
    BlockMapping mapping_;
    std::optional<io::BlockRange> edgeHeader_;
};

}  // namespace Reassembly

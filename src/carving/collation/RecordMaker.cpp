/*
 * Turns a claimed run into a record: inserts it, measures its bytes and adds it to the bin of its
 * type. The histogram from `measureEntropy` goes to the bin, while the entropy stays in the
 * record. A header whose end was found has to get into the store before it may reach a bin.
 */
#include "carving/collation/RecordMaker.h"

#include "carving/classify/HeuristicsMgmt.h"
#include "carving/collation/StoreRecords.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

/// The blocks at the start of a file that say nothing about its content: a compound file begins with its tables.
size_t untypicalBlocks(const Header& header) {
    constexpr size_t kCompoundFileTables = 2560;
    if (header.fileType() != FileType::Office) return 0;
    // With blocks of 512 bytes 5 are skipped; with 4096 the quotient is 0, and 1 is skipped all
    // the same.
    return std::max<size_t>(1, kCompoundFileTables / header.blocks().front()->buffer().size());
}

}  // namespace

Histogram measureEntropy(Fragment& record, size_t skippedBlocks) {
    Histogram histogram{};
    for (size_t i = skippedBlocks; i < record.blockCount(); ++i) {
        HeuristicsMgmt::addToHistogram(histogram, record.blocks()[i]->buffer());
    }
    record.setEntropy(HeuristicsMgmt::entropy(histogram));
    return histogram;
}

bool RecordMaker::createHeader(FileType type, const io::BlockRange& blocks, bool endFound, bool endShown) {
    Header* header = records_.insertHeader(blocks, type);
    if (!header) return false;
    header->setEndShown(endShown);
    if (endFound) {
        // Has to precede the store's insert, which marks the layout as intact only if the header
        // has reached its expected size.
        header->setExpectedSize(header->size());
        // A missing store counts as a failed insert, so the run leaves the records again.
        if (!store_ || !CorvaneTools::insertHeader(*store_, *header)) {
            diagnose("_ERROR_ MAJOR PIM INSERT FAILED FOR HEADER: ", blocks.first(), " in collation");
            records_.erase(header);
            return false;
        }
    }
    return records_.addHeaderToBin(header, type, measureEntropy(*header, untypicalBlocks(*header)));
}

bool RecordMaker::createFooter(FileType type, const io::BlockRange& blocks) {
    Footer* footer = records_.insertFooter(blocks, type);
    if (footer && records_.addFooterToBin(footer, type, measureEntropy(*footer))) return true;
    records_.erase(footer);
    return false;
}

bool RecordMaker::createFragment(FileType type, const io::BlockRange& blocks) {
    Fragment* fragment = records_.insertFragment(blocks);
    if (fragment && records_.addFragmentToBin(fragment, type, measureEntropy(*fragment))) return true;
    records_.erase(fragment);
    return false;
}

}  // namespace Reassembly

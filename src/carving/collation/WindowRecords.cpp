/*
 * Builds the records of one window and sorts them into bins. A record is taken from a pool, given
 * its distance and blocks, and only then entered in the set of all records and that of its kind;
 * adding it to a bin is a separate step. The sets hold plain pointers, so a record that is erased
 * leaves them before it goes back to its pool.
 */
#include "carving/collation/WindowRecords.h"

#include <utility>

#include "carving/classify/PatternMgmt.h"

namespace Reassembly {
namespace {

// Types with the same bin index share a slot, and so a bin. The index must lie below
// MAX_FILE_TYPE, the size of the array.
size_t slotOf(FileType type) {
    return static_cast<size_t>(PatternMgmt::binIndex(type));
}

template <class Record>
Record* withDistance(Record* record, BlockNumber distance) {
    if (record) record->setDistance(distance);
    return record;
}

}  // namespace

template <class Record, class... Arguments>
Record* WindowRecords::take(Arguments... arguments) {
    Record* record = pools_.take<Record>(arguments...);
    if (!record) progress_.setStatus(CollationStatus::OutOfMemory);
    return record;
}

Header* WindowRecords::newHeader(const io::BlockRange& blocks, FileType type) {
    return withDistance(take<Header>(blocks.first(), type), blocks.last());
}

Fragment* WindowRecords::newFragment(BlockNumber first) {
    return withDistance(take<Fragment>(first), first);
}

Footer* WindowRecords::newFooter(BlockNumber first, FileType type) {
    return withDistance(take<Footer>(first, type), first);
}

Bin* WindowRecords::newBin(FileType index) {
    Bin* bin = take<Bin>(binCounter_, index);
    // The serial number is used up only when the pool delivers, so a failure leaves no gap.
    if (bin) ++binCounter_;
    return bin;
}

/// Gives a new record its blocks and its place among all records, or destroys it.
template <class Record>
Record* WindowRecords::fill(Record* record, const io::BlockRange& blocks) {
    if (!record) return nullptr;
    if (!addBlocks(*record, blocks)) {
        // The record is in no set yet, so giving it back with the blocks it already has undoes
        // everything.
        destroy(record);
        return nullptr;
    }
    records_.insert(record);
    return record;
}

bool WindowRecords::addBlocks(Fragment& record, const io::BlockRange& blocks) {
    std::span<const uint8_t> loaded;
    for (BlockNumber id = blocks.first(); id <= blocks.last(); ++id) {
        // A run is looked up once and then used up block by block; addBlock returns how many bytes
        // to move on. An empty lookup means that the block is not loaded, which fails without
        // setting the out-of-memory status.
        if (loaded.empty()) loaded = window_.findRun(id);
        const MemoryBlock* block = loaded.empty() ? nullptr : take<MemoryBlock>(id, loaded.first(window_.blockSize()));
        if (!block) return false;
        loaded = loaded.subspan(record.addBlock(block));
    }
    return true;
}

Header* WindowRecords::insertHeader(const io::BlockRange& blocks, FileType type) {
    Header* header = fill(newHeader(blocks, type), blocks);
    if (header) headers_.insert(header);
    return header;
}

Fragment* WindowRecords::insertFragment(const io::BlockRange& blocks) {
    return fill(newFragment(blocks.first()), blocks);
}

Footer* WindowRecords::insertFooter(const io::BlockRange& blocks, FileType type) {
    Footer* footer = fill(newFooter(blocks.first(), type), blocks);
    if (footer) footers_.insert(footer);
    return footer;
}

template <class Record>
bool WindowRecords::addToBin(bool (Bin::*add)(const Record*), const Record* record, FileType type,
                             const Histogram& histogram) {
    Bin* bin = ensureBin(type);
    if (!bin || !(bin->*add)(record)) return false;
    // Counted only once the bin has accepted the record, so a refused one adds nothing to the
    // histogram.
    bin->addHistogram(histogram);
    return true;
}

bool WindowRecords::addHeaderToBin(const Header* header, FileType type, const Histogram& histogram) {
    return addToBin(&Bin::addHeader, header, type, histogram);
}

bool WindowRecords::addFragmentToBin(const Fragment* fragment, FileType type, const Histogram& histogram) {
    return addToBin(&Bin::addFragment, fragment, type, histogram);
}

bool WindowRecords::addFooterToBin(const Footer* footer, FileType type, const Histogram& histogram) {
    return addToBin(&Bin::addFooter, footer, type, histogram);
}

Bin* WindowRecords::ensureBin(FileType type) {
    // The reference puts the new bin into its slot. After a failure the slot stays null, and the
    // next call tries again.
    Bin*& bin = bins_[slotOf(type)];
    if (!bin) bin = newBin(PatternMgmt::binIndex(type));
    return bin;
}

const Bin* WindowRecords::openBin(FileType type) const {
    const Bin* bin = bins_[slotOf(type)];
    return bin && bin->isOpen() ? bin : nullptr;
}

void WindowRecords::publishBins() {
    for (const Bin* bin : bins_) {
        if (bin) published_.insert(bin);
    }
}

bool WindowRecords::erase(const Fragment* record) {
    // Leaving the full set doubles as the test that the record belongs here.
    if (!record || !records_.erase(record)) return false;
    const auto* header = record->isHeader() ? static_cast<const Header*>(record) : nullptr;
    const auto* footer = record->isFooter() ? static_cast<const Footer*>(record) : nullptr;

    if (header) headers_.erase(header);
    if (footer) footers_.erase(footer);
    // The add methods let a record enter bins of several types, so every bin is searched.
    for (Bin* bin : bins_) {
        if (!bin) continue;
        if (header) bin->removeHeader(header);
        if (footer) bin->removeFooter(footer);
        bin->removeFragment(record);
    }
    destroy(record);
    return true;
}

void WindowRecords::resetWindow() {
    published_.clear();
    for (Bin*& bin : bins_) {
        if (bin) pools_.giveBack(std::exchange(bin, nullptr));
    }
    // This set holds the headers and footers too, so the other two need only be emptied.
    for (const Fragment* record : records_) destroy(record);
    records_.clear();
    headers_.clear();
    footers_.clear();
}

void WindowRecords::destroy(const Fragment* record) {
    // The blocks go first, because their list is read from the record. Each record took its own
    // blocks, so none is shared.
    for (const MemoryBlock* block : record->blocks()) pools_.giveBack(block);
    if (record->isHeader()) {
        pools_.giveBack(static_cast<const Header*>(record));
    } else if (record->isFooter()) {
        pools_.giveBack(static_cast<const Footer*>(record));
    } else {
        pools_.giveBack(record);
    }
}

}  // namespace Reassembly

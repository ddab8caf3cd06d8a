/*
 * Builds headers, fragments and footers over numbered blocks of zeros, so that a test can hand
 * over records by giving only their block ranges.
 */
#pragma once

#include <deque>
#include <ostream>

#include "carving/collation/RecordSet.h"

namespace Reassembly::io {

inline void PrintTo(const BlockRange& range, std::ostream* out) {
    *out << range.first() << '-' << range.last();
}

}  // namespace Reassembly::io

namespace Reassembly::test {

/// Makes and owns records over blocks of zeros, without an engine.
class Runs {
public:
    static constexpr int64_t kBlockSize = 512;

    Header& header(BlockNumber first, BlockNumber last, FileType type = FileType::Jpeg) {
        return fill(headers_.emplace_back(first, type), last);
    }
    Fragment& fragment(BlockNumber first, BlockNumber last) { return fill(fragments_.emplace_back(first), last); }
    Footer& footer(BlockNumber block) { return fill(footers_.emplace_back(block, FileType::Jpeg), block); }

private:
    template <class Record>
    Record& fill(Record& record, BlockNumber last) {
        static constexpr uint8_t kZeros[kBlockSize] = {};
        // The range includes its last block: from 10 to 12 adds three blocks, and a last block
        // below the record's id adds none.
        for (BlockNumber id = record.id(); id <= last; ++id) record.addBlock(&blocks_.emplace_back(id, kZeros));
        // A header's distance is its last block, any other record's its first.
        record.setDistance(record.isHeader() ? last : record.id());
        return record;
    }

    // Records are given pointers to these blocks and callers hold references to records;
    // emplace_back on a deque leaves both valid, which a growing vector would not.
    std::deque<MemoryBlock> blocks_;
    std::deque<Header> headers_;
    std::deque<Fragment> fragments_;
    std::deque<Footer> footers_;
};

}  // namespace Reassembly::test

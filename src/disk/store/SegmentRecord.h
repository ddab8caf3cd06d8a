#pragma once

#include <boost/container/map.hpp>
#include <boost/container/string.hpp>
#include <boost/container/vector.hpp>
#include <boost/interprocess/allocators/allocator.hpp>
#include <boost/interprocess/managed_external_buffer.hpp>

#include "disk/store/file_meta_data.h"

// Records as they lie in a segment file. Only the store's own sources include this.

namespace zq::ds {

/// The storage of a record that lives in a mapped file: valid only while that file is mapped.
struct file_persistent {
    using heap = boost::interprocess::managed_external_buffer;
    template <class Element>
    using allocator = boost::interprocess::allocator<Element, heap::segment_manager>;

    using string = boost::container::basic_string<char, std::char_traits<char>, allocator<char>>;
    template <class Element>
    using vector = boost::container::vector<Element, allocator<Element>>;
    using layout = vector<Reassembly::io::BlockRange>;
};

}  // namespace zq::ds

namespace Reassembly {

using SegmentRecord = zq::fs::file_meta_data<zq::ds::file_persistent>;

struct SegmentAllocator : zq::ds::file_persistent::allocator<void> {
    using zq::ds::file_persistent::allocator<void>::allocator;
};

/// The one named object of a segment file.
struct RecordMap : boost::container::map<RecordId, SegmentRecord, std::less<>,
                                         zq::ds::file_persistent::allocator<std::pair<const RecordId, SegmentRecord>>> {
    using map::map;
};

/// Throws when the segment is full.
[[nodiscard]] SegmentRecord toSegmentRecord(const FileRecord& record, const SegmentAllocator& allocator);
[[nodiscard]] FileRecord toHeapRecord(const SegmentRecord& record);

}  // namespace Reassembly

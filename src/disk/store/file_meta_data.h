#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/variant/get.hpp>
#include <boost/variant/variant.hpp>
#include <string>
#include <vector>

#include "disk/store/RecordState.h"
#include "io/FileLayout.h"
#include "utils/FileType.h"

namespace zq::ds {

/// The storage of a record that lives on the heap. Its twin, `file_persistent`, is private to the store.
struct heap_persistent {
    using string = std::string;
    template <class Element>
    using vector = std::vector<Element>;
    using layout = Reassembly::io::FileLayout;
};

}  // namespace zq::ds

namespace zq::fs {
namespace file_attributes {

/// A named value that a file-system decoder keeps for a later step. Each decoder numbers its own keys.
template <class Storage>
struct attribute_type {
    /// The decoders use int32_t for keys, and int64_t or a string of bytes for values.
    using value_type = boost::variant<uint32_t, typename Storage::string, uint64_t, int32_t, int64_t>;

    value_type key;
    value_type value;
    typename Storage::string name;
};

}  // namespace file_attributes

/// The fields of a record that are the same wherever it is stored.
struct file_scalars {
    Reassembly::RecordId id = 0;
    Reassembly::RecordId parentId = 0;
    int64_t size = 0;

    /// Each is not-a-date-time when unknown.
    boost::posix_time::ptime modificationTime;
    boost::posix_time::ptime accessTime;
    boost::posix_time::ptime creationTime;

    /// What the name or the carved header suggests.
    Reassembly::FileType detectedType = Reassembly::FileType::Unknown;
    /// What the engine acts on: the detected type, until a look at the content says otherwise.
    Reassembly::FileType fileType = Reassembly::FileType::Unknown;

    Reassembly::RecordFlags flags;
    Reassembly::RecordState state = Reassembly::RecordState::NotSet;
};

/// One file, folder or carved object of a partition.
template <class Storage>
struct file_meta_data : file_scalars {
    /// The short name: FAT's 8.3 name, a classic HFS name, "HD" for a root.
    typename Storage::string name;
    /// The long name, as the bytes of UTF-16LE text; empty when there is none.
    typename Storage::string secondName;
    typename Storage::template vector<file_attributes::attribute_type<Storage>> attributes;
    typename Storage::layout layout;
};

}  // namespace zq::fs

namespace Reassembly {

/// The form of a record that everything outside the store works with.
using FileRecord = zq::fs::file_meta_data<zq::ds::heap_persistent>;
using FileAttribute = zq::fs::file_attributes::attribute_type<zq::ds::heap_persistent>;

[[nodiscard]] std::u16string secondNameOf(const FileRecord& record);
void setSecondName(FileRecord& record, std::u16string_view name);

/// The second name, or the name when there is no second. Zeros at the end, which FAT keeps, are cut off.
[[nodiscard]] std::u16string displayName(const FileRecord& record);

}  // namespace Reassembly

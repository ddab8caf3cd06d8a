/*
 * Copies file records between the heap and a mapped segment file, through one template that serves
 * both directions. The target's allocator is passed to each string and container that it builds,
 * so that their contents lie in the segment too; towards the heap the pack is empty.
 */
#include "disk/store/SegmentRecord.h"

#include <boost/variant/apply_visitor.hpp>

namespace Reassembly {
namespace {

using zq::ds::file_persistent;
using zq::ds::heap_persistent;

/// Copies a record into the storage `To`. `storage` is what that storage's containers are constructed with.
template <class To, class From, class... Allocator>
zq::fs::file_meta_data<To> convert(const zq::fs::file_meta_data<From>& from, const Allocator&... storage) {
    using Attribute = zq::fs::file_attributes::attribute_type<To>;
    using Value = typename Attribute::value_type;

    // Copies by length, not up to a zero, because the long name is UTF-16LE: the letter A is 41
    // 00, two bytes.
    const auto text = [&](const typename From::string& bytes) {
        return typename To::string(bytes.data(), bytes.size(), storage...);
    };
    const auto value = [&]<class Held>(const Held& held) -> Value {
        // An integer keeps its exact type, so that an int32_t key is still an int32_t in the
        // target's variant.
        if constexpr (std::is_integral_v<Held>) {
            return held;
        } else {
            return text(held);
        }
    };

    // The first initialiser copies only the scalar base that both storages share.
    zq::fs::file_meta_data<To> to{from, text(from.name), text(from.secondName),
                                  typename To::template vector<Attribute>(storage...),
                                  typename To::layout(from.layout.begin(), from.layout.end(), storage...)};
    to.attributes.reserve(from.attributes.size());
    for (const auto& attribute : from.attributes) {
        to.attributes.push_back(Attribute{boost::apply_visitor(value, attribute.key),
                                          boost::apply_visitor(value, attribute.value), text(attribute.name)});
    }
    return to;
}

}  // namespace

SegmentRecord toSegmentRecord(const FileRecord& record, const SegmentAllocator& allocator) {
    return convert<file_persistent>(record, allocator);
}

FileRecord toHeapRecord(const SegmentRecord& record) {
    return convert<heap_persistent>(record);
}

}  // namespace Reassembly

#include "disk/store/PersistentSegment.h"

#include <boost/interprocess/mapped_region.hpp>
#include <utility>

#include "disk/store/SegmentRecord.h"
#include "platform/Files.h"

namespace Reassembly {
namespace {

namespace interprocess = boost::interprocess;

/// Lets Boost map a file that the platform layer opened. Its own `managed_mapped_file` is the same mapping and the
/// same heap, but takes only narrow names, which on Windows cannot name every file, and writes into a new file
/// before its space can be reserved.
struct Mappable {
    const platform::MappableFile& file;

    interprocess::mapping_handle_t get_mapping_handle() const {
        return interprocess::ipcdetail::mapping_handle_from_file_handle(file.handle());
    }
};

}  // namespace

struct PersistentSegment::Mapping {
    template <class CreateOrOpen>
    Mapping(CreateOrOpen how, const platform::MappableFile& file)
        : region(Mappable{file}, interprocess::read_write), heap(how, region.get_address(), region.get_size()) {}

    interprocess::mapped_region region;
    zq::ds::file_persistent::heap heap;
};

bool PersistentSegment::create(const std::string& name, int64_t size) {
    release();
    name_ = name;
    auto file = size > 0 ? platform::createMappableFile(platform::pathFromUtf8(name), size) : nullptr;
    if (!file) return false;
    try {
        mapping_ = std::make_shared<Mapping>(interprocess::create_only, *file);
        return true;
    } catch (const std::exception&) {
        file.reset();
        discard();
        return false;
    }
}

bool PersistentSegment::open(const std::string& name) {
    release();
    name_ = name;
    const auto file = platform::openMappableFile(platform::pathFromUtf8(name));
    if (!file) return false;
    try {
        mapping_ = std::make_shared<Mapping>(interprocess::open_only, *file);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool PersistentSegment::release() {
    return std::exchange(mapping_, nullptr) != nullptr;
}

void PersistentSegment::discard() {
    release();
    std::error_code ignored;
    std::filesystem::remove(platform::pathFromUtf8(name_), ignored);
}

RecordMap* PersistentSegment::findMap(const char* objectName) const {
    return mapping_ ? mapping_->heap.find<RecordMap>(objectName).first : nullptr;
}

RecordMap* PersistentSegment::findOrConstructMap(const char* objectName) {
    return mapping_ ? mapping_->heap.find_or_construct<RecordMap>(objectName, std::nothrow)(allocator()) : nullptr;
}

SegmentAllocator PersistentSegment::allocator() const {
    return SegmentAllocator(mapping_->heap.get_segment_manager());
}

}  // namespace Reassembly

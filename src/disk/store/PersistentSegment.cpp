#include "disk/store/PersistentSegment.h"

#include "disk/store/SegmentRecord.h"
#include "platform/Files.h"

namespace Reassembly {
namespace {

namespace interprocess = boost::interprocess;

bool hasRoomFor(const std::filesystem::path& file, int64_t size) {
    std::error_code error;
    const auto folder = std::filesystem::absolute(file, error).parent_path();
    return std::filesystem::space(folder, error).available >= static_cast<uintmax_t>(size);
}

}  // namespace

struct PersistentSegment::Mapping : interprocess::managed_mapped_file {
    using interprocess::managed_mapped_file::basic_managed_mapped_file;
};

bool PersistentSegment::create(const std::string& name, int64_t size) {
    release();
    name_ = name;
    const auto path = platform::pathFromUtf8(name);
    // Boost writes its bookkeeping into the new file before its space can be reserved, so look for the room first.
    std::error_code ignored;
    if (size <= 0 || std::filesystem::exists(path, ignored) || !hasRoomFor(path, size)) return false;

    try {
        mapping_ = std::make_shared<Mapping>(interprocess::create_only, platform::mappingName(path).c_str(), size);
        if (platform::reserveFileSpace(path, size)) return true;
    } catch (const interprocess::interprocess_exception& error) {
        if (error.get_error_code() == interprocess::already_exists_error) return false;
    } catch (const std::exception&) {
    }
    discard();
    return false;
}

bool PersistentSegment::open(const std::string& name) {
    release();
    name_ = name;
    try {
        const std::string file = platform::mappingName(platform::pathFromUtf8(name));
        mapping_ = std::make_shared<Mapping>(interprocess::open_only, file.c_str());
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
    return mapping_ ? mapping_->find<RecordMap>(objectName).first : nullptr;
}

RecordMap* PersistentSegment::findOrConstructMap(const char* objectName) {
    return mapping_ ? mapping_->find_or_construct<RecordMap>(objectName, std::nothrow)(allocator()) : nullptr;
}

SegmentAllocator PersistentSegment::allocator() const {
    return SegmentAllocator(mapping_->get_segment_manager());
}

}  // namespace Reassembly

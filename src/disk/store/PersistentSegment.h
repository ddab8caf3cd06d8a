#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Reassembly {

struct RecordMap;
struct SegmentAllocator;

/// One mapped segment file. Copies share the mapping. Names are UTF-8. Nothing here throws.
class PersistentSegment {
public:
    /// Makes and maps a new file, with all its disk space reserved. Fails, and leaves nothing mapped, when the file
    /// exists or there is no room for it.
    bool create(const std::string& name, int64_t size);
    /// Maps an existing file.
    bool open(const std::string& name);
    /// Unmaps the file. False when none is mapped.
    bool release();
    /// Unmaps the file and deletes it.
    void discard();

    [[nodiscard]] bool isMapped() const { return mapping_ != nullptr; }
    [[nodiscard]] const std::string& name() const { return name_; }

    /// The map of that name, valid while the file is mapped; or null.
    [[nodiscard]] RecordMap* findMap(const char* objectName) const;
    [[nodiscard]] RecordMap* findOrConstructMap(const char* objectName);

    /// Allocates in the mapped file, which there must be.
    [[nodiscard]] SegmentAllocator allocator() const;

private:
    struct Mapping;

    std::string name_;
    std::shared_ptr<Mapping> mapping_;
};

}  // namespace Reassembly

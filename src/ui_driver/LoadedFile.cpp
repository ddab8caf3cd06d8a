/*
 * Reads one file's clusters into memory and remembers which record they belong to. A load first
 * drops the previous bytes, then looks up the record, settles the size and reads; only after a
 * successful read does it set the id and store revision that `holds` compares. A failure at any
 * step therefore leaves no id behind.
 */
#include "ui_driver/LoadedFile.h"

#include "decoders/shared/ImageBuffer.h"
#include "disk/CorvaneTools.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr std::string_view kMethod = "Reassembly::RecoveredFileManager::getDataArray";

}  // namespace

bool LoadedFile::load(const io::FileLayout& layout, RecordId id) {
    release();
    // The test for an empty layout also protects `read`, whose messages use the layout's first
    // range.
    const auto record = store_ && !layout.empty() ? store_->find(id) : std::nullopt;
    if (!record) {
        return refuse("_ERROR_ id: ", id, " not found in PIM in ", kMethod, ":", layout.empty() ? 1578 : 1659);
    }
    const int64_t size = sizeToLoad(layout, *record);
    if (size > io::kLargestLoadedFile) {
        return refuse("_ERROR_ @ ", kMethod, " : 1679 size of file too large to load in memory : ", size);
    }
    if (!read(layout, size)) return false;
    id_ = id;
    revision_ = store_->revision();
    return true;
}

void LoadedFile::release() {
    // Assigning a new vector gives the memory back, whereas clear() would keep the capacity.
    bytes_ = std::vector<uint8_t>();
    id_.reset();
}

int64_t LoadedFile::sizeToLoad(const io::FileLayout& layout, const FileRecord& record) const {
    const int64_t inClusters = CorvaneTools::countLayoutBytes(layout, clusterSize_);
    if (record.state != RecordState::Active || record.size <= 0) return inClusters;

    const auto [smaller, larger] = std::minmax({inClusters, record.size});
    // With clusters of 4096 and 40960 bytes in the layout, a stored size of 38000 differs by 2960
    // and all clusters are read. A stored size of 30000 differs by 10960, so only 30000 are read.
    if (larger - smaller <= clusterSize_) return inClusters;
    diagnose("_WARNING_ @ ", kMethod, " : 1672 File sizes are inconsistent.  Stored Filesize = ", record.size,
             " Size calculated from the cluster range = ", inClusters);
    return smaller;
}

bool LoadedFile::read(const io::FileLayout& layout, int64_t size) {
    const auto fail = [&](std::string_view what) {
        return refuse("_ERROR_ ", what, " in RFM (createDataArray): ", layout.front().first());
    };
    if (!stream_ || !stream_->is_open()) return fail("FLBS not open");
    auto bytes = allocateBytes(size);
    if (!bytes) return fail("memory not created for data array");
    const auto delivered = stream_->readToEnd(*bytes, layout);
    // A short read is accepted and the buffer trimmed to it; only getting nothing of a non-empty
    // file fails.
    if (!delivered || (*delivered == 0 && size > 0)) return fail("Unable to do random read");
    bytes->resize(*delivered);
    bytes_ = std::move(*bytes);
    return true;
}

}  // namespace Reassembly

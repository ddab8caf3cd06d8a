#include "disk/partitions/PartitionMapReader.h"

#include <algorithm>
#include <functional>

#include "disk/CorvaneTools.h"
#include "disk/partitions/ApplePartitionMapDecoder.h"
#include "disk/partitions/GPTPartitionMapDecoder.h"
#include "disk/partitions/StorageDescriptor.h"
#include "disk/partitions/WindowsPartitionMapDecoder.h"
#include "utils/Diagnostics.h"
#include "utils/MakeOrReport.h"

namespace Reassembly {
namespace {

constexpr int64_t kSmallestFullGap = 128 << 10;

}  // namespace

PartitionMapReader::PartitionMapReader(PartitionContainer& container, int64_t diskSize, io::BasicInputStream& stream)
    : container_(container), stream_(stream) {
    container_.diskBytes = std::max<int64_t>(diskSize, 0);
}

bool PartitionMapReader::initialize() {
    close();
    window_.emplace(FileSystemConfiguration(), stream_);
    const auto failure = [](int line) {
        return concatenate("Reassembly::PartitionMapReader::initialize : ", line, " Memory Allocation Failed.");
    };
    // A GPT comes with an MBR that protects it, so it is looked for first.
    decoders_.push_back(makeOrReport<GPTPartitionMapDecoder>(failure(37), container_));
    decoders_.push_back(makeOrReport<WindowsPartitionMapDecoder>(failure(45), container_));
    decoders_.push_back(makeOrReport<ApplePartitionMapDecoder>(failure(53), container_));
    if (std::ranges::any_of(decoders_, std::logical_not())) close();
    return window_.has_value();
}

bool PartitionMapReader::open(const std::u16string& path) {
    if (window_) return window_->open(path);
    return refuse("Reassembly::PartitionMapReader::open : 86 Object not initialized.");
}

bool PartitionMapReader::decode() {
    if (!window_) {
        return refuse("Reassembly::PartitionMapReader::decode : 110 Object not initialized.");
    }
    if (container_.diskBytes == 0) container_.diskBytes = window_->streamSize();
    queryStorageDescriptor(stream_, container_);
    if (!window_->map({kLeadingSectors})) return false;

    const int64_t realBytes = std::max(container_.diskBytes, window_->streamSize());
    const bool hasMap = std::ranges::any_of(decoders_, [&](const auto& decoder) { return decoder->decode(*window_); });
    // A map may claim any size: those of hybrid CD images claim terabytes.
    container_.diskBytes = std::min(container_.diskBytes, realBytes);
    if (hasMap) {
        addUnpartitionedSpace();
    } else {
        container_.add(PartitionType::WholeDisk, 0, container_.diskBytes);
        container_.scheme = PartitionMapScheme::None;
    }
    return true;
}

void PartitionMapReader::close() {
    window_.reset();
    decoders_.clear();
}

void PartitionMapReader::addUnpartitionedSpace() {
    io::BlockLayout used;
    BlockNumber lastSector = 0;
    for (const PartitionData& partition : container_.partitions) {
        const BlockNumber firstSector = partition.byteOffset / kSectorBytes;
        lastSector = firstSector + partition.entry.info.sizeBytes / kSectorBytes - 1;
        used.insert({firstSector, lastSector});
    }
    // The map's own sector comes last, or it would keep out a partition that begins with it. Some formatters list a
    // volume that way in its own boot sector.
    used.insert({0, 0});

    // An image may end in an incomplete sector, which the last gap takes in as far as it goes.
    const BlockNumber end = container_.diskBytes != 0 ? ceilDiv(container_.diskBytes, kSectorBytes) : lastSector;
    io::BlockLayout gaps = CorvaneTools::complementLayout(used, 0, end);
    gaps.subtract({end, INT64_MAX});  // On an image that was cut short, partitions lie beyond the end.
    for (const io::BlockRange& gap : gaps) {
        const int64_t start = gap.first() * kSectorBytes;
        int64_t bytes = gap.length() * kSectorBytes;
        if (container_.diskBytes != 0) bytes = std::min(bytes, container_.diskBytes - start);
        container_.add(bytes < kSmallestFullGap ? PartitionType::SmallGap : PartitionType::Gap, start, bytes);
    }
}

}  // namespace Reassembly

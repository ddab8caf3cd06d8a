#include "disk/filesystems/FileSystemReader.h"

#include <algorithm>

#include "disk/filesystems/fat/FATTableDecoder.h"
#include "disk/filesystems/hfs/HFSTableDecoder.h"
#include "disk/filesystems/ntfs/NTFSTableDecoder.h"
#include "utils/MakeOrReport.h"

namespace Reassembly {

FileSystemReader::FileSystemReader(PartitionEntry& entry, io::InputStream& stream)
    : entry_(entry), window_(entry.configuration, stream) {
    const auto failure = [](std::string_view decoder, int line) {
        return concatenate("_ERROR_ Not Enough memory for ", decoder,
                           " Reassembly::FileSystemReader::FileSystemReader:", line);
    };
    decoders_.push_back(makeOrReport<FATTableDecoder>(failure("FATTableDecoder", 25), entry));
    decoders_.push_back(makeOrReport<NTFSTableDecoder>(failure("NTFSTableDecoder", 29), entry));
    decoders_.push_back(makeOrReport<HFSTableDecoder>(failure("HFSTableDecoder", 33), entry));
}

bool FileSystemReader::initialize() {
    entry_.unallocated.clear();
    const PartitionEntry untouched = entry_;
    active_ = findDecoder();
    if (!active_) {
        entry_ = untouched;
        treatAsUnknown();
        return false;
    }

    FileSystemConfiguration& configuration = entry_.configuration;
    configuration.blockSize = static_cast<int32_t>(entry_.info.clusterBytes);
    const int64_t bytesOnMedium = std::max<int64_t>(window_.streamSize() - configuration.byteOffset, 0);
    firstClusterBeyondMedium_ = configuration.firstBlock + ceilDiv(bytesOnMedium, configuration.blockSize);
    return true;
}

bool FileSystemReader::populateUnallocatedSpace() {
    if (!active_ || !active_->populateUnallocatedSpace(window_)) return false;
    dropFreeSpaceBeyondMedium();
    return true;
}

TableDecodeResult FileSystemReader::decode() {
    if (!active_) return TableDecodeResult::Failed;
    const TableDecodeResult result = active_->decode(window_);
    dropFreeSpaceBeyondMedium();
    return result;
}

FileTableDecoder* FileSystemReader::findDecoder() {
    window_.map({kLeadingSectors});
    if (window_.find(0).empty()) return nullptr;

    for (size_t i = 0; i < decoders_.size() && entry_.fileSystemType == FileSystemType::InProcess; ++i) {
        FileTableDecoder* decoder = decoders_[i].get();
        if (!decoder) {
            diagnose(i, "th TableDecoder is NULL Reassembly::FileSystemReader::initialize:98");
            break;
        }
        if (!decoder->is_decodeable(window_, entry_.configuration)) continue;
        const bool isAddressable = entry_.info.clusterBytes > 0 && entry_.info.clusterBytes <= INT32_MAX;
        return isAddressable ? decoder : nullptr;
    }
    return nullptr;
}

void FileSystemReader::treatAsUnknown() {
    entry_.fileSystemType = FileSystemType::Unknown;
    if (entry_.info.sizeBytes == 0) return;
    entry_.info.clusters = ceilDiv(entry_.info.sizeBytes, entry_.info.clusterBytes);
    entry_.unallocated.insert({0, entry_.info.clusters - 1});
}

/// A volume that was cut short, or whose size is damaged, names clusters that no scan could read.
void FileSystemReader::dropFreeSpaceBeyondMedium() {
    entry_.unallocated.subtract({firstClusterBeyondMedium_, INT64_MAX});
}

}  // namespace Reassembly

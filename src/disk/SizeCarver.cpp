#include "disk/SizeCarver.h"

#include <set>

#include "decoders/bmp_model/DecoderBmp.h"
#include "decoders/raw/DecoderRawTiff.h"
#include "disk/CorvaneDisk.h"
#include "disk/CorvaneTools.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr FileType kDefaultTypes[] = {FileType::Nef, FileType::Dng,  FileType::Orf,
                                      FileType::Arw, FileType::Tiff, FileType::Bmp};

/// What a file of unknown size is grown to.
constexpr int64_t kUnknownSize = 64 << 20;

bool isTiffBased(FileType type) {
    return type == FileType::Nef || type == FileType::Orf || type == FileType::Tiff || type == FileType::Dng ||
           type == FileType::Arw;
}

bool isIncompleteCarve(const FileRecord& record) {
    return !record.layout.empty() && !record.flags.hasAny({RecordFlag::Live, RecordFlag::LayoutIntact}) &&
           (record.state == RecordState::CarvedHeader || record.state == RecordState::Reassembled);
}

/// The layout without what lies from `nextStart` on, where another file begins. Nothing when it cannot be cut there.
std::optional<io::FileLayout> cutBefore(const io::FileLayout& layout, BlockNumber nextStart) {
    if (nextStart < layout.front().first() || nextStart > layout.back().last()) return layout;
    diagnose("Cluster in range need to truncate upto next header");
    io::FileLayout cut;
    if (!CorvaneTools::truncateLayout(layout, nextStart, cut) || cut.empty()) return std::nullopt;
    return cut;
}

}  // namespace

bool CorvaneDisk::sizeCarver(std::span<const FileType> types, const io::BlockLayout& free,
                             PartitionInformationManager* store, io::FileLayoutToByteStream* bytes, int64_t blockSize) {
    constexpr std::string_view kHere = "Reassembly::CorvaneDisk::sizeCarver : ";
    if (blockSize <= 0 || blockSize % kSectorBytes != 0) {
        return refuse("_ERROR_ blocksize is not multiple of 512. ", kHere, 1908);
    }
    if (!store) return refuse("_ERROR_ PIM is NULL. ", kHere, 1913);
    if (!bytes) return refuse("_ERROR_ FLBS is null. ", kHere, 1918);
    if (!bytes->is_open()) return refuse("_ERROR_ FLBS is not open. ", kHere, 1923);
    return SizeCarver(free, *store, *bytes, blockSize).run(types.empty() ? kDefaultTypes : types, progress_);
}

bool SizeCarver::run(std::span<const FileType> types, ProgressStatus& progress) {
    const std::vector<Candidate> candidates = findCandidates(types);
    if (candidates.empty()) return true;

    progress.start(std::ssize(candidates));
    for (size_t i = 0; i < candidates.size() && !progress.stopRequested(); ++i) {
        const auto nextStart = i + 1 < candidates.size() ? std::optional(candidates[i + 1].firstBlock) : std::nullopt;
        auto record = complete(candidates[i], nextStart);
        if (record && !store_.insert(candidates[i].id, std::move(*record), RecordState::SizeCarved)) {
            return refuse("_ERROR_ Failed to insert into pim. Reassembly::CorvaneDisk::sizeCarver:", 2162);
        }
        progress.advance();
    }
    return true;
}

std::vector<SizeCarver::Candidate> SizeCarver::findCandidates(std::span<const FileType> types) {
    std::set<Candidate> candidates;
    for (const FileType type : types) {
        for (const RecordId id : store_.typeIndex().idsOf(type)) {
            const auto record = store_.find(id);
            if (record && isIncompleteCarve(*record)) candidates.insert({record->layout.front().first(), id});
        }
    }
    return {candidates.begin(), candidates.end()};
}

std::optional<FileRecord> SizeCarver::complete(const Candidate& candidate, std::optional<BlockNumber> nextStart) {
    auto record = store_.find(candidate.id);
    if (!record || record->layout.empty() || (!nextStart && free_.empty())) return std::nullopt;
    const auto estimate = estimateSize(*record);
    if (!estimate) return std::nullopt;

    auto layout = grow(*record, estimate->size, nextStart);
    if (!layout) return std::nullopt;
    record->layout = std::move(*layout);
    record->size = std::min(CorvaneTools::countLayoutBytes(record->layout, blockSize_), estimate->size);

    const bool isWhole = estimate->isKnown ? record->size == estimate->size : trim(*record);
    record->flags.set(RecordFlag::LayoutIntact, isWhole && record->layout.size() == 1);
    record->flags.clear({RecordFlag::Live, RecordFlag::Folder});
    return record;
}

std::optional<SizeCarver::Estimate> SizeCarver::estimateSize(const FileRecord& record) {
    if (record.fileType != FileType::Bmp && !isTiffBased(record.fileType)) return Estimate{kUnknownSize, false};
    const auto data = read(record);
    if (!data) return std::nullopt;

    if (record.fileType == FileType::Bmp) {
        const auto declared = checkBmpHeader(*data);
        return declared ? std::optional(Estimate{*declared, true}) : std::nullopt;
    }
    const auto estimate = DecoderRawTiff::estimateFileSize(*data);
    const auto size = static_cast<int64_t>(estimate.size);
    if (size == 0 || estimate.isLowerBound) return Estimate{std::max(size, kUnknownSize), false};
    return Estimate{size, true};
}

std::optional<io::FileLayout> SizeCarver::grow(const FileRecord& record, int64_t size,
                                               std::optional<BlockNumber> nextStart) const {
    const BlockNumber firstBlock = record.layout.front().first();
    const int64_t lacking = size - CorvaneTools::countLayoutBytes(record.layout, blockSize_);
    if (lacking <= 0) {
        diagnose("_WARNING_ carved size > calculated size of id: ", record.id, " cluster: ", firstBlock);
        return std::nullopt;
    }
    const auto start = CorvaneTools::getNextFreeBlock(record.layout.back().last() + 1, free_);
    if (!start) return std::nullopt;

    // What lies beyond the next file's start would be cut off again, and is not worth collecting.
    int64_t blocks = ceilDiv(lacking, blockSize_);
    if (nextStart) blocks = std::clamp<int64_t>(*nextStart - *start + 1, 1, blocks);

    io::FileLayout layout = record.layout;
    CorvaneTools::extract_layout(free_, layout, *start, blocks);
    if (layout == record.layout) {
        diagnose("_WARNING_ Nothing was extracted of id: ", record.id, " cluster: ", firstBlock);
        return std::nullopt;
    }
    return nextStart ? cutBefore(layout, *nextStart) : layout;
}

bool SizeCarver::trim(FileRecord& record) {
    if (!isTiffBased(record.fileType)) return true;
    const auto data = read(record);
    if (!data) return false;
    const auto estimate = DecoderRawTiff::estimateFileSize(*data);
    const auto size = static_cast<int64_t>(estimate.size);
    if (size == 0 || size > record.size || estimate.isLowerBound) {
        return refuse("_WARNING_ invalid estimatesize : ", size);
    }

    io::BlockLayout blocks;
    if (!CorvaneTools::convertFileLayoutToBlockLayout(record.layout, blocks)) {
        return refuse("_WARNING_ CorvaneTools::convertFileLayoutToBlockLayout failed");
    }
    io::FileLayout trimmed;
    if (!CorvaneTools::extract_layout(blocks, trimmed, record.layout.front().first(), ceilDiv(size, blockSize_))) {
        return refuse("_WARNING_ CorvaneTools::extract_layout failed");
    }
    record.layout = std::move(trimmed);
    record.size = size;
    return true;
}

std::optional<std::vector<uint8_t>> SizeCarver::read(const FileRecord& record) {
    auto data = allocateBytes(std::clamp<int64_t>(record.size, 0, io::kLargestLoadedFile));
    if (!data) {
        diagnose("_ERROR_ failed to allocate data for file id : ", record.id, "and file size : ", record.size);
    } else if (const auto delivered = bytes_.readToEnd(*data, record.layout); !delivered) {
        diagnose("_ERROR_ failed to read data for file id : ", record.id);
        data.reset();
    } else {
        data->resize(*delivered);
    }
    return data;
}

}  // namespace Reassembly

#include "ui_driver/DeletedValidator.h"

#include <set>

#include "carving/carvers/sht/BreakDetector.h"
#include "carving/carvers/sht/SHTScorerJpeg.h"
#include "decoders/gif_model/DecoderGif.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "decoders/png_model/PngModel.h"
#include "decoders/raw/DecoderRawCiff.h"
#include "decoders/raw/DecoderRawCr2.h"
#include "disk/CorvaneTools.h"
#include "utils/Arithmetic.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using enum FileType;

/// The store maps one segment at a time, and new records go into its last. To read and write records by turns would
/// map two segments anew for every photo.
constexpr size_t kBatchSize = 1024;

/// How much may be read for files that turn out not to be there. Any number of entries can claim the same free
/// clusters, and the carvers still find a photo that was not tried.
constexpr int64_t kWastePerFreeByte = 16;
constexpr int64_t kLeastWasteAllowed = 64 << 20;

bool isWorthDecoding(const FileRecord& record) {
    const FileType type = record.detectedType;
    return record.flags.has(RecordFlag::LayoutIntact) && record.size > 0 && !record.layout.empty() &&
           (type == Jpeg || type == Gif || type == Png || type == Crw || type == Cr2);
}

std::optional<uint64_t> decodedJpegSize(ByteView data) {
    JpegDecoderState state;
    JpegDecodeStatus status{.options = {.noScore = true}};
    if (!decodeJpegBuffer(state, data, status) || status.status != JpegStatusCode::Complete) return std::nullopt;
    return state.input.consumed();
}

}  // namespace

DeletedValidator::DeletedValidator(PartitionInformationManager& store, io::FileLayoutToByteStream& files,
                                   io::BlockLayout& blocksToMap, uint32_t clusterSize, int64_t clusterCount,
                                   BlockNumber firstCluster, double ignoreThreshold)
    : store_(store),
      files_(files),
      blocksToMap_(blocksToMap),
      clusterSize_(clusterSize),
      firstCluster_(firstCluster),
      endCluster_(checkedAdd(firstCluster, clusterCount).value_or(INT64_MAX)),
      freeBytes_(checkedMul<int64_t>(CorvaneTools::countBlocks(blocksToMap), clusterSize).value_or(INT64_MAX)),
      wasteLeft_(std::max(checkedMul(freeBytes_, kWastePerFreeByte).value_or(INT64_MAX), kLeastWasteAllowed)),
      ignoreThreshold_(ignoreThreshold),
      statistics_(kJpegRightProbabilityFile, kJpegWrongProbabilityFile, Jpeg) {
    if (!statistics_.isLoaded()) {
        diagnose("_WARNING_ No probability tables for the seams of deleted JPEGs: a decode to the end confirms them");
    }
}

void DeletedValidator::LogCarving() {
    int64_t attempts = 0;
    int64_t sameStart = 0;
    std::set<BlockNumber> confirmedStarts;
    const std::vector<RecordId> ids = store_.stateIndex().idsOf(RecordState::Deleted);
    for (size_t first = 0; first < ids.size(); first += kBatchSize) {
        for (FileRecord& record :
             findCandidates(std::span(ids).subspan(first, std::min(kBatchSize, ids.size() - first)))) {
            const BlockNumber start = record.layout.front().first();
            if (confirmedStarts.contains(start)) {
                ++sameStart;
                continue;
            }
            ++attempts;
            if (confirmIfAffordable(std::move(record))) confirmedStarts.insert(start);
        }
    }
    diagnose("_INFO_ Deleted Validation attempts: ", attempts);
    diagnose("_INFO_ Deleted Validated files: ", confirmedStarts.size());
    diagnose("_INFO_ Files with the same ID processed: ", sameStart);
}

std::vector<FileRecord> DeletedValidator::findCandidates(std::span<const RecordId> ids) {
    std::vector<FileRecord> candidates;
    for (const RecordId id : ids) {
        auto record = store_.find(id);
        if (record && isWorthDecoding(*record)) candidates.push_back(std::move(*record));
    }
    return candidates;
}

bool DeletedValidator::confirmIfAffordable(FileRecord record) {
    const int64_t claimed = std::max(record.size, CorvaneTools::countLayoutBytes(record.layout, clusterSize_));
    const int64_t cost = std::min<int64_t>({claimed, freeBytes_, io::kLargestLoadedFile});
    if (cost > wasteLeft_) return false;
    const bool confirmed = confirm(std::move(record));
    if (!confirmed) wasteLeft_ -= cost;
    return confirmed;
}

bool DeletedValidator::confirm(FileRecord record) {
    const auto layout = presumedLayout(record);
    const auto data = layout ? getData(*layout) : std::nullopt;
    if (!data) return refuse("_WARNING_ Data null during LogCarving");
    if (decodedSize(record.detectedType, *data) != static_cast<uint64_t>(record.size)) return false;

    record.layout = *layout;
    if (!reRegister(std::move(record))) {
        return refuse("_ERROR_ Insert in LogCarving failed for: ", layout->front().first());
    }
    CorvaneTools::removeBlocks(blocksToMap_, *layout, endCluster_, firstCluster_);
    return true;
}

/// FAT forgets all of a deleted file's clusters but the first. The rest are taken to be the free ones that follow it.
std::optional<io::FileLayout> DeletedValidator::presumedLayout(const FileRecord& record) const {
    if (CorvaneTools::countLayoutBlocks(record.layout) != 1 || record.size <= clusterSize_) return record.layout;
    io::FileLayout layout;
    const int64_t clusters = ceilDiv(record.size, clusterSize_);
    if (!CorvaneTools::extract_layout(blocksToMap_, layout, record.layout.front().first(), clusters)) {
        return std::nullopt;
    }
    return layout;
}

std::optional<std::vector<uint8_t>> DeletedValidator::getData(const io::FileLayout& layout) {
    if (!files_.is_open()) {
        diagnose("_ERROR_ FLBS is not open!!! in deletedvalidator!!!");
        return std::nullopt;
    }
    const int64_t size = CorvaneTools::countLayoutBytes(layout, clusterSize_);
    if (size > io::kLargestLoadedFile) {
        diagnose("_ERROR_ Reassembly::DeletedValidator::getData : 306 size of file is too large to load in memory : ",
                 size);
        return std::nullopt;
    }

    auto data = allocateBytes(size);
    if (!data) {
        diagnose("_ERROR_ Unable to allocate required memory in deletedvalidator : ", size);
    } else if (!files_.random_read(*data, layout)) {
        diagnose("_ERROR_ Unable to do random read: in deletedvalidator");
        return std::nullopt;
    }
    return data;
}

std::optional<uint64_t> DeletedValidator::decodedSize(FileType type, ByteView data) const {
    switch (type) {
        case Jpeg: return statistics_.isLoaded() ? unbrokenJpegSize(data) : decodedJpegSize(data);
        case Gif: return DecoderGif::findEnd(data);
        case Png: return PngModel::findEnd(data);
        case Crw:
            return DecoderRawCiff::checkDirectory(data) ? DecoderRawCiff::computeFileSize(data, clusterSize_)
                                                        : std::nullopt;
        case Cr2: return DecoderRawCr2::computeFileSize(data);
        default: return std::nullopt;
    }
}

/// Decodes the photo cluster by cluster, as the carver follows one, and weighs each seam between clusters by the
/// hypothesis test. A decode that reaches the end is not enough: a look-alike's tail decodes to its end as well, and
/// only its seam shows it. A break counts only where a seam proves it, or where the join across a seam, the one at
/// which the test found it or that of any cluster, is far rougher than the picture's joins beside it (by a stricter
/// measure where the test accepted the cluster), so that a photo about which the test can say little keeps its
/// confirmation. The carver judges such a break alike, so a photo refused here is not saved whole with the same tail.
std::optional<uint64_t> DeletedValidator::unbrokenJpegSize(ByteView data) const {
    SHTScorerJpeg scorer;
    if (!scorer.begin(0)) return std::nullopt;
    BreakDetector detector(statistics_, scorer, 0);
    BlockNumber block = 0;
    for (uint64_t offset = 0; offset < data.size(); offset += clusterSize_, ++block) {
        const BlockScore score = scorer.score(block, data.from(offset, clusterSize_));
        const bool isEnd = score.status == ScoreStatus::EndOfImage;
        if (score.status == ScoreStatus::TooLarge || score.status == ScoreStatus::DecoderError) return std::nullopt;
        // The last cluster joins the one before it like any other, once the image has a row above it.
        const bool isSeam = score.status == ScoreStatus::Scored || (isEnd && detector.endHasSeam(block));
        if (isSeam && score.score > ignoreThreshold_) return std::nullopt;
        if (isSeam || !isEnd) detector.weigh(block, score);
        if (detector.provesBreak()) return std::nullopt;
        if (!isEnd) continue;
        if (detector.breakAtEnd()) return std::nullopt;
        return scorer.bytesConsumed();
    }
    return std::nullopt;
}

/// The deleted record stays in the store as it is.
bool DeletedValidator::reRegister(FileRecord record) {
    const RecordId id = record.id = store_.nextId();
    record.flags.clear({RecordFlag::Live, RecordFlag::Folder});
    return store_.insert(id, std::move(record), RecordState::ValidatedDeleted);
}

}  // namespace Reassembly

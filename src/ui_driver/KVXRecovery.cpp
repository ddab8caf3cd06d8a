// How the engine object records the files that a window leaves incomplete.

#include <algorithm>

#include "carving/collation/StoreRecords.h"
#include "disk/store/PartitionInformationManager.h"
#include "ui_driver/KVX.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr int32_t kSucceeded = 1;
constexpr int32_t kFailed = -1;
/// Told apart from a failure, so that the caller can say why photos may be missing.
constexpr int32_t kTimedOut = -2;

// Both the JPEG reassembly and the plain recording get their headers from this filter. An id that
// no longer resolves in the bin is dropped together with the headers that have reached their size.
std::vector<BlockNumber> incompleteHeaderIds(const ContainerMgmt& bins, BinId bin) {
    std::vector<BlockNumber> ids = bins.getHeaderIDsFromBin(bin);
    std::erase_if(ids, [&](BlockNumber id) {
        const Header* header = bins.findHeaderInBin(id, bin);
        return !header || header->reachedExpectedSize();
    });
    return ids;
}

HeaderPtrContainer buildHeaderPtrContainer(const ContainerMgmt& bins, const std::vector<BlockNumber>& ids, BinId bin) {
    HeaderPtrContainer headers;
    for (const BlockNumber id : ids) {
        // A null must not get into the container, because recordAlone dereferences each pointer
        // without a test.
        if (const Header* header = bins.findHeaderInBin(id, bin)) {
            headers.insert(header);
        } else {
            diagnose("_ERROR_ Why is the header not in the bin?", id);
        }
    }
    return headers;
}

HeaderPtrContainer incompleteHeaders(const ContainerMgmt& bins, const Bin& bin) {
    return buildHeaderPtrContainer(bins, incompleteHeaderIds(bins, bin.id()), bin.id());
}

/// True when a path that holds at least this header is in the store already.
bool isRecorded(PartitionInformationManager& store, const Header& header) {
    // Only a reassembled record at least as large as the header counts. With a header of size
    // 4096, a stored size of 5000 makes it recorded, while 4000, or a record in another state,
    // still lets a new path be inserted. The comparison is sign-aware, so a negative stored size
    // cannot pass for a huge one.
    return std::ranges::any_of(store.idsStartingAt(header.id()), [&](RecordId id) {
        const auto record = store.find(id);
        return record && record->state == RecordState::Reassembled &&
               std::cmp_greater_equal(record->size, header.size());
    });
}

/// Makes a path of each header alone. False when the store refused one of them.
bool recordAlone(const HeaderPtrContainer& headers, PartitionInformationManager& store) {
    bool recorded = true;
    for (const Header* header : headers) {
        // A refusal is remembered but does not end the loop, so the remaining headers still get
        // their paths. Headers with a sufficient path are skipped, which keeps a repeated call
        // from storing them twice.
        if (!isRecorded(store, *header)) recorded &= CorvaneTools::insertPath(store, Path(header));
    }
    return recorded;
}

}  // namespace

int32_t KVX::recoverAllImages(PartitionInformationManager& store) {
    // NothingToDo does not arrive here, since recoverWindow turns it into Finished. A user's stop
    // and a real failure share one code.
    switch (recoverWindow(store)) {
        case ReassemblyResult::Finished: return kSucceeded;
        case ReassemblyResult::TimedOut: return kTimedOut;
        default: return kFailed;
    }
}

ReassemblyResult KVX::recoverWindow(PartitionInformationManager& store) {
    replace(reassembly_);
    if (cancelled_) {
        diagnose("_ERROR_ false in recoverAllImages: User Canceled");
        return ReassemblyResult::Stopped;
    }
    if (!isLoaded_) {
        diagnose("_ERROR_ false in recoverAllImages: Bins null or 0");
        return ReassemblyResult::Failed;
    }

    auto result = ReassemblyResult::NothingToDo;
    for (const Bin* bin : engine_->bins()) {
        // Other image types skip reassembly; showFragmentedPhotos records their incomplete headers
        // below.
        if (bin->type() != FileType::Jpeg) continue;
        const HeaderPtrContainer headers = incompleteHeaders(bins_, *bin);
        if (!headers.empty()) result = jpegRecovery(*bin, headers, store);
    }
    // This must be read before the next line folds NothingToDo into Finished. Only a real Finished
    // leaves the JPEG bins out of the recording below; after a time-out or a failure their headers
    // are still recorded one by one.
    const bool reassembled = result == ReassemblyResult::Finished;
    if (result == ReassemblyResult::NothingToDo) result = ReassemblyResult::Finished;
    if (result != ReassemblyResult::Finished) diagnose("_ERROR_ false in recoverAllImages: jpegRecovery false");
    // A stop can also arrive while the reassembly runs, so the flag is tested again before
    // anything more is written to the store.
    if (cancelled_) return ReassemblyResult::Stopped;

    // Successful recording does not hide the earlier outcome: a time-out is still returned as a
    // time-out. Failed recording replaces whatever came before with Failed.
    if (showFragmentedPhotos(store, !reassembled) == kSucceeded) return result;
    diagnose("_ERROR_ false in recoverAllImages: showFragmentedPhotos false");
    return ReassemblyResult::Failed;
}

ReassemblyResult KVX::jpegRecovery(const Bin& bin, const HeaderPtrContainer& headers,
                                   PartitionInformationManager& store) {
    // A stop that comes before the reassembly is in place cannot reach it, so the flag is tested only afterwards.
    replace(reassembly_,
            std::make_unique<JpegReassembly>(store, *reassemblyConfiguration_, nullptr, settings_, trials_));
    if (cancelled_) {
        diagnose("_ERROR_ false in jpegRecovery: User Canceled");
        return ReassemblyResult::Stopped;
    }
    if (!reassembly_->initialize(engine_->bins())) {
        diagnose("_ERROR_ Unable to initialize JPEG fragweaver");
        return ReassemblyResult::Failed;
    }
    stage_ = Stage::Reassembly;
    // The run number advances only here, so an attempt that was cancelled or could not be
    // initialized uses none up.
    return reassembly_->reassemble(&bin, headers, ++reassemblyRuns_);
}

int32_t KVX::showFragmentedPhotos(PartitionInformationManager& store, bool includeJpegs) {
    diagnose("_DEBUG_ Entered show partial photos: ", includeJpegs ? "include partial jpegs" : "");
    if (cancelled_ || !isLoaded_) return kFailed;
    try {
        bool recorded = true;
        for (const Bin* bin : engine_->bins()) {
            const bool wanted =
                CorvaneTools::isImageType(bin->type()) && (includeJpegs || bin->type() != FileType::Jpeg);
            if (wanted) recorded &= recordAlone(incompleteHeaders(bins_, *bin), store);
        }
        // The flag is cleared only when no insertion was refused. A refusal, an exception or an
        // early return leaves it as it was, and paths inserted before that point are not taken
        // back here.
        if (recorded) hasLeftovers_ = false;
        return recorded ? kSucceeded : kFailed;
    } catch (const std::exception&) {
        diagnose("_EXCEPTION_ @ Reassembly::KVX::showFragmentedPhotos : 709");
        return kFailed;
    }
}

/// A time-out ends only this window's search: its headers are recorded as they are, and the scan can go on.
bool KVX::recordLeftovers(bool reassemblyOn) {
    // The collation configuration must have a store by now, as the pointer is dereferenced without
    // a test.
    PartitionInformationManager& store = *collationConfiguration_.store();
    // Without reassembly nothing else handles the JPEG headers, so they are included in the plain
    // recording.
    if (!reassemblyOn) return showFragmentedPhotos(store, true) == kSucceeded;
    const ReassemblyResult result = recoverWindow(store);
    return result == ReassemblyResult::Finished || result == ReassemblyResult::TimedOut;
}

}  // namespace Reassembly

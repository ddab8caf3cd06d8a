// The engine object's settings, its windows and what a polling thread sees. KVXRecovery.cpp records what a window
// leaves incomplete.

#include "ui_driver/KVX.h"

#include <fstream>

#include "platform/Files.h"
#include "ui_driver/WindowMove.h"
#include "ui_driver/WindowSize.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

KVX::KVX() = default;

KVX::~KVX() {
    releaseCollationObjects();
}

// Call this before `setFragweaveParams`, because a successful load resets the settings. The old
// reassembly goes first, since `emplace` destroys the configuration that was there. After a failed
// load the configuration object exists but is not loaded, which is why `loadDisk` tests for both.
bool KVX::initXOV() {
    replace(reassembly_);
    reassemblyConfiguration_.emplace(kJpegRightProbabilityFile, kJpegWrongProbabilityFile, FileType::Jpeg);
    if (!reassemblyConfiguration_->isLoaded()) {
        diagnose("_ERROR_ problem in creating JpegConfiguration for SHT handling");
        return false;
    }
    settings_ = {};
    return true;
}

void KVX::setFragweaveParams(const FragweaveParams& params) {
    settings_.max_number_calls = params.max_number_calls;
    settings_.max_fragments_forward_search = params.max_fragments_forward_search;
    settings_.max_fragments_backward_search = params.max_fragments_backward_search;
    settings_.threshold_fwd = params.threshold_fwd;
    settings_.threshold_bwd = params.threshold_bwd;
    settings_.threshold_sequential = params.threshold_sequential;
    settings_.threshold_ignore_match = params.threshold_ignore_match;
    settings_.ignore_zeroes = params.ignore_zeroes;
    settings_.enforce_thresh_footer_fragment = params.enforce_thresh_footer_fragment;
    settings_.secs_forced_termination = params.secs_forced_termination;
    // An engine that already exists is told of this flag at once; `createEngine` passes the stored
    // value to later ones.
    if (engine_) engine_->setJpegScorerFlag(params.ignore_zeroes);
}

LoadResult KVX::loadDisk(const std::u16string& drivePath, const io::BlockLayout& blocksToMap,
                         FileSystemConfiguration& configuration, PartitionInformationManager& store,
                         io::InputStream& stream) {
    if (!reassemblyConfiguration_ || !reassemblyConfiguration_->isLoaded()) {
        diagnose("_ERROR_ XOV was not initialized so unable to continue with collation");
        return LoadResult::NotInitialized;
    }
    // From here on the previous partition's window and engine are gone, even if this load fails.
    // The check above returns before touching them.
    releaseCollationObjects();
    stage_ = Stage::Collation;
    if (blocksToMap.empty()) {
        diagnose("_WARNING_ Nothing to Map - no freespace found");
        return LoadResult::NothingToMap;
    }
    const LoadResult mapped = mapFirstWindow(drivePath, blocksToMap, configuration, stream);
    return mapped == LoadResult::Loaded ? createEngine(store) : mapped;
}

LoadResult KVX::mapFirstWindow(const std::u16string& drivePath, const io::BlockLayout& blocksToMap,
                               FileSystemConfiguration& configuration, io::InputStream& stream) {
    if (cancelled_) return LoadResult::Cancelled;
    auto size = computeMappingMemory(blocksToMap, configuration.blockSize);
    if (!size) {
        diagnose("_ERROR_ Problem with determining memory to allocate");
        return LoadResult::NoWindowSize;
    }
    diagnose("_INFO_ Maximum Memory to set in loadDisk: ", size->memory);
    diagnose("_INFO_ Chunk Size to set in loadDisk: ", size->chunk);
    diagnose("_INFO2_ Maximum Memory to set in loadDisk: ", configuration.memoryLimit);
    diagnose("_INFO2_ Chunk Size to set in loadDisk: ", configuration.chunkSize);

    // Each round tries a smaller window until mapping succeeds or no smaller size is left. The
    // limits go into `configuration` before the stream is built from it, and a failed window is
    // destroyed at the end of its round, so its memory is released before the next attempt. A
    // drive that does not open ends the loop, since a smaller window would not change that.
    for (; size; size = size->halved()) {
        configuration.memoryLimit = size->memory;
        configuration.chunkSize = size->chunk;
        auto window = std::make_unique<io::MediaStream>(configuration, stream);
        if (!window->open(drivePath)) {
            diagnose("_ERROR_ Drive failed to open in loadDisk");
            return LoadResult::DriveNotOpen;
        }
        const bool mapped = !cancelled_ && window->map(blocksToMap);
        // Tested again after mapping, so that a stop during `map` is neither taken for lack of
        // memory and retried nor reported as a loaded window.
        if (cancelled_) return LoadResult::Cancelled;
        if (mapped) {
            diagnose("_INFO_ Final Max Memory Used: ", size->memory);
            diagnose("_INFO_ Final Chunk size used: ", size->chunk);
            window_ = std::move(window);
            return LoadResult::Loaded;
        }
        diagnose("_ERROR_ Load Disk Mapping failed for memory at: ", size->memory);
    }
    diagnose("_ERROR_ Could not find enough memory to map data into");
    return LoadResult::MappingFailed;
}

// Needs `window_` to be set, because the engine is built on it. The engine is initialised before
// `replace` publishes it, so polling threads do not see it half built.
LoadResult KVX::createEngine(PartitionInformationManager& store) {
    if (!collationConfiguration_.load("config.ini")) {
        diagnose("_ERROR_ Configuration Failure");
        return LoadResult::BadConfiguration;
    }
    collationConfiguration_.setStore(&store);

    auto engine = std::make_unique<CollationEngine>(collationConfiguration_, *window_);
    const bool initialised = engine->init();
    engine->setJpegScorerFlag(settings_.ignore_zeroes != 0);
    // Even a failed engine is kept, because its status tells the user what went wrong.
    replace(engine_, std::move(engine));
    if (!initialised) {
        diagnose("_ERROR_ Could not initialize MediaStream!");
        return LoadResult::EngineFailed;
    }
    // A stop that came while the engine was still local could not reach it, so the flag is tested
    // once the engine is in place.
    if (cancelled_) return LoadResult::Cancelled;

    bins_.init();
    bins_.setHeaders(engine_->headers());
    bins_.setBins(engine_->bins());
    bins_.setFragments(engine_->records());
    bins_.setFooters(engine_->footers());
    // Set last: `collate`, `isThereMoreToMap` and `mapNextBlocksInDisk` use the window, engine and
    // bins only once this is true.
    isLoaded_ = true;
    return LoadResult::Loaded;
}

// Takes things down against the order in which they were built: the bins were filled from the
// engine, and the engine was built on the window. The settings, the probability tables and a stop
// request survive.
void KVX::releaseCollationObjects() {
    isLoaded_ = false;
    hasLeftovers_ = false;
    passUsedNothing_ = false;
    lostEdgeHeader_ = false;
    mappingFailed_ = false;
    replace(reassembly_);
    bins_ = {};
    replace(engine_);
    window_.reset();
    reassemblyRuns_ = 0;
    trials_ = {};
    stage_ = Stage::Idle;
}

bool KVX::collate(io::BlockLayout& collated) {
    if (cancelled_ || !isLoaded_ || mappingFailed_) return false;
    stage_ = Stage::Collation;
    // Set before the pass runs, so that what a failed pass found is still recorded by the next
    // move.
    hasLeftovers_ = true;
    const bool completed = engine_->doCollation(collated);
    // Tells a completed pass that used no blocks from a failed one. Both can leave `collated`
    // empty, but `mapNextBlocksInDisk` accepts an empty layout only after the first.
    passUsedNothing_ = completed && collated.empty();
    return completed || refuse("_ERROR_ Status after do collation: ", engine_->statusText());
}

bool KVX::isThereMoreToMap() const {
    if (!isLoaded_ || mappingFailed_ || !window_->stream().is_open()) return false;
    // Blocks that a failed read or a lost edge header cost keep it true, so that the scan ends with a failed move.
    return window_->hasMoreToLoad() || window_->hadShortRead() || lostEdgeHeader_;
}

// Refusing an empty layout leaves the scan usable, while the failures that go through
// `failMapping` end it until the next `loadDisk`. Leftovers are recorded before anything is erased
// or moved.
bool KVX::mapNextBlocksInDisk(const io::BlockLayout& collated, int32_t blockSize, bool reassemblyOn) {
    if (!isLoaded_ || mappingFailed_) return false;
    if (cancelled_) return failMapping();
    if (collated.empty() && !passUsedNothing_) return refuse("_WARNING_ UsedBlockLayout size is 0");
    // Past this point a failure would only come again: the store refuses, or the window cannot be moved.
    if (hasLeftovers_ && !recordLeftovers(reassemblyOn)) return failMapping();

    diagnose(reassemblyOn ? "_INFO_ Delete Only Complete (Fragweaving On): true "
                          : "_INFO_ Delete Only Complete (Fragweaving Off): false");
    WindowMove move(*window_, *engine_, bins_, blockSize);
    move.eraseCollationHeaders(!reassemblyOn);
    diagnose("_INFO_ About to delete fragweaved paths");
    // The paths must be read before the next line destroys the reassembly that holds them.
    if (reassemblyOn && reassembly_) move.eraseFragweavedPaths(reassembly_->getPaths());
    replace(reassembly_);
    stage_ = Stage::Collation;

    if (!move.forward(reassemblyOn)) return failMapping();
    // Another move with an empty layout is now refused until `collate` has completed a pass on the
    // new window.
    passUsedNothing_ = false;
    // Accumulates over the moves: one lost header keeps `isThereMoreToMap` true even if later
    // moves lose none.
    lostEdgeHeader_ |= move.lostEdgeHeader();
    diagnose("_INFO_ mapnext done");
    return true;
}

bool KVX::failMapping() {
    mappingFailed_ = true;
    return false;
}

int32_t KVX::getProgress() const {
    // Decided before locking, because `getCollationProgress` takes the same mutex, which is not
    // recursive.
    if (stage_ == Stage::Collation) return getCollationProgress();
    const std::scoped_lock lock(pollLock_);
    return reassembly_ ? reassembly_->getProgress() : 0;
}

int32_t KVX::getCollationProgress() const {
    const std::scoped_lock lock(pollLock_);
    return engine_ ? engine_->progressPercent() : 0;
}

std::string KVX::getCollationStatus() const {
    const std::scoped_lock lock(pollLock_);
    return engine_ ? engine_->statusText() : std::string();
}

KVX::Stage KVX::stopProcess() {
    // Set before the lock is taken. A stop thus either finds the engine and cancels it, or has
    // raised the flag before `createEngine` installs one and tests it.
    cancelled_ = true;
    const std::scoped_lock lock(pollLock_);
    if (engine_) engine_->cancel();
    if (reassembly_) reassembly_->stop();
    return stage_;
}

bool KVX::writeBufferToFile(const std::u16string& path, ByteView bytes) {
    // The first call hands over all the bytes and leaves the view empty, so the second call
    // reports the end. Empty input creates an empty file.
    return writeBufferToFile(path, [&] { return std::optional(std::exchange(bytes, {})); });
}

bool KVX::writeBufferToFile(const std::u16string& path, const PieceSource& nextPiece) {
    // The system would take the path to end at the null character, and so write another file.
    if (path.find(u'\0') != std::u16string::npos) return false;
    // Fetched before the file is opened, because opening truncates: a source that fails at once
    // leaves an existing file untouched.
    std::optional<ByteView> piece = nextPiece();
    if (!piece) return false;
    const std::filesystem::path name = platform::pathFromUtf8(toUtf8(path));
    std::ofstream file(name, std::ios::binary);
    if (!file) return false;

    while (piece && !piece->empty() && file << piece->text()) piece = nextPiece();
    // Closing flushes the buffered bytes and can fail itself, so the stream is tested only
    // afterwards. An empty `piece` optional means that the source failed, even if every write
    // succeeded.
    file.close();
    if (piece && file) return true;

    std::error_code ignored;
    // Only a regular file is removed, so a path that names a device or a pipe is left alone.
    if (std::filesystem::is_regular_file(name, ignored)) std::filesystem::remove(name, ignored);
    return false;
}

}  // namespace Reassembly

#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "carving/collation/CollationEngine.h"
#include "carving/collation/ContainerMgmt.h"
#include "carving/config/CollationEngineConfiguration.h"
#include "carving/reassembly/JpegReassembly.h"
#include "io/MediaStream.h"
#include "utils/ByteView.h"

namespace Reassembly {

enum class LoadResult : int32_t {
    Loaded = 0,
    Cancelled = 1,
    NothingToMap = 2,
    NoWindowSize = 3,
    DriveNotOpen = 4,
    MappingFailed = 5,
    BadConfiguration = 6,
    EngineFailed = 7,
    NotInitialized = 8,
};

/// The reassembly settings that Java can change, in the order in which it gives them.
struct FragweaveParams {
    int32_t max_number_calls;
    int32_t max_fragments_forward_search;
    int32_t max_fragments_backward_search;
    double threshold_fwd;
    double threshold_bwd;
    double threshold_sequential;
    double threshold_ignore_match;
    bool ignore_zeroes;
    bool enforce_thresh_footer_fragment;
    int32_t secs_forced_termination;
};

/// One recovery pass over the free space of one partition, a window at a time:
///
///     initXOV, loadDisk, collate, while (isThereMoreToMap) { mapNextBlocksInDisk, collate }, recoverAllImages
///
/// Out of this order a call fails and does no harm. One thread makes these calls. While the object lives, any other
/// may call `stopProcess` and the three `get...` functions.
class KVX {
public:
    enum class Stage : int32_t { Idle = 0, Collation = 1, Reassembly = 3 };

    KVX();
    ~KVX();

    /// Loads the probability tables from the current directory, and returns the settings to their defaults.
    bool initXOV();
    /// Holds for every later window and partition.
    void setFragweaveParams(const FragweaveParams& params);

    /// Maps the first window of `blocksToMap`, and writes the window's size into `configuration`. The store and the
    /// stream must outlive this object, or its next `loadDisk`.
    LoadResult loadDisk(const std::u16string& drivePath, const io::BlockLayout& blocksToMap,
                        FileSystemConfiguration& configuration, PartitionInformationManager& store,
                        io::InputStream& stream);
    /// Records the window's complete files and bins the rest. Adds the blocks that it dealt with to `collated`.
    bool collate(io::BlockLayout& collated);
    /// True while part of the scan is left. It stays true when a failed read or a lost edge header has cost blocks, so
    /// that such a scan, like a stopped one, ends with a failed `mapNextBlocksInDisk` and is not taken for a whole one.
    [[nodiscard]] bool isThereMoreToMap() const;
    /// Moves the window on. What the last `collate` left incomplete is recorded first, unless the caller has done so.
    /// After a stop, or once the records could not be kept or the window could not be moved, it fails for good, and
    /// `collate` and `isThereMoreToMap` are false from then on.
    bool mapNextBlocksInDisk(const io::BlockLayout& collated, int32_t blockSize, bool reassemblyOn);

    /// Reassembles the window's JPEGs and records its other incomplete images. 1; -2 when the time limit ended the
    /// search, and the headers that it had not finished were recorded as they are; -1 when it was stopped or could not
    /// record.
    int32_t recoverAllImages(PartitionInformationManager& store);
    /// Records the window's incomplete images as they are. 1 or -1.
    int32_t showFragmentedPhotos(PartitionInformationManager& store, bool includeJpegs);

    /// The percentage of the running stage.
    [[nodiscard]] int32_t getProgress() const;
    [[nodiscard]] int32_t getCollationProgress() const;
    [[nodiscard]] std::string getCollationStatus() const;
    /// Cancels the running operation and all later ones, for good.
    Stage stopProcess();

    /// Gives a file's next bytes, valid until its next call: an empty view at the end, nothing when it has failed.
    using PieceSource = std::function<std::optional<ByteView>()>;

    /// Creates or overwrites a file. True only when all of it was written, flushed and closed; a file that was
    /// written only in part is removed.
    static bool writeBufferToFile(const std::u16string& path, ByteView bytes);
    static bool writeBufferToFile(const std::u16string& path, const PieceSource& nextPiece);

private:
    LoadResult mapFirstWindow(const std::u16string& drivePath, const io::BlockLayout& blocksToMap,
                              FileSystemConfiguration& configuration, io::InputStream& stream);
    LoadResult createEngine(PartitionInformationManager& store);
    void releaseCollationObjects();

    ReassemblyResult recoverWindow(PartitionInformationManager& store);
    ReassemblyResult jpegRecovery(const Bin& bin, const HeaderPtrContainer& headers,
                                  PartitionInformationManager& store);
    bool recordLeftovers(bool reassemblyOn);
    /// Ends the scan after a stop or a move that failed for good. Returns false.
    bool failMapping();

    /// The former object is destroyed outside the lock, once no polling thread can reach it.
    template <class Polled>
    void replace(std::unique_ptr<Polled>& member, std::unique_ptr<Polled> next = nullptr) {
        std::unique_lock lock(pollLock_);
        member.swap(next);
        lock.unlock();
        next.reset();
    }

    std::atomic<bool> cancelled_ = false;
    std::atomic<Stage> stage_ = Stage::Idle;

    std::optional<JpegReassemblyConfiguration> reassemblyConfiguration_;
    JpegReassemblySettings settings_;
    int32_t reassemblyRuns_ = 0;
    TrialMemo trials_;

    CollationEngineConfiguration collationConfiguration_;
    std::unique_ptr<io::MediaStream> window_;
    ContainerMgmt bins_;
    bool isLoaded_ = false;
    /// The last pass may have found incomplete files that are not in the store yet.
    bool hasLeftovers_ = false;
    /// The last pass met nothing but the edge header, or blocks that their carvers refused. The scan goes on even so.
    bool passUsedNothing_ = false;
    /// The blocks of an edge header left the window unscanned, because nothing could be read to go with them.
    bool lostEdgeHeader_ = false;
    /// The scan was stopped, or a move of the window failed and would fail again: nothing more is mapped or collated.
    bool mappingFailed_ = false;

    /// Held by a polling thread while it uses the two objects below, and by the working thread to replace one.
    mutable std::mutex pollLock_;
    std::unique_ptr<CollationEngine> engine_;
    std::unique_ptr<JpegReassembly> reassembly_;
};

}  // namespace Reassembly

#pragma once

#include <atomic>
#include <deque>
#include <map>

#include "disk/CorvaneDisk.h"
#include "disk/drives/WindowsDriveInfo.h"
#include "ui_driver/FileValidator.h"
#include "ui_driver/KVX.h"
#include "ui_driver/RecoveredFileManager.h"
#include "ui_driver/bridge/Watched.h"

/// What the exports do, in plain C++: a file for each family, and the state that they share. jni/ only converts.
///
/// Every function may be called at any time, and gives its failure value when what it needs is not there. One thread
/// at a time may call them, but for those whose comment says otherwise.
namespace Reassembly::bridge {

/// What is running, and so what `getProgress` reports and `stopProcess` stops.
enum class ProcessMode : int32_t {
    Idle = 0,
    Reset = 1,
    DecodingFileTable = 2,
    FileTableDecoded = 3,
    ValidatingExtensions = 4,
    ExtensionsValidated = 5,
    LogCarving = 6,
    LogCarved = 7,
    Engine = 8,
    SizeCarving = 9,
};

enum class SaveError : int32_t {
    None = 0,
    NotFound = 1,
    StreamClosed = 2,
    NoMemory = 4,
    ReadFailed = 5,
    WriteFailed = 6
};
enum class TransferError : int32_t { None = 0, NotFound = 1, NoBytes = 2, JavaException = 3, NoArray = 4 };

inline constexpr int32_t kNoPartition = -1;

/// How Java names a file.
struct FileKey {
    RecordId id = 0;
    int32_t state = 0;
    int32_t partition = kNoPartition;

    friend bool operator==(const FileKey&, const FileKey&) = default;
};

/// A partition that `createPartitionObjects` has prepared.
struct PartitionObjects {
    int64_t partitionSize;
    int64_t fileSystemOffset;
    int64_t clusterCount;
    /// Over the disk object's stream.
    io::FileLayoutToByteStream byteStream;

    io::BlockLayout blocksToMap = {};
    /// What the last collation pass dealt with.
    io::BlockLayout collatedLayout = {};

    [[nodiscard]] int32_t clusterSize() const { return byteStream.geometry().blockSize; }
};

/// The last record that was looked up.
struct FindCache {
    FileKey key;
    uint64_t storeRevision = 0;
    FileRecord record;
};

/// All that outlives a call. Members are declared so that each is destroyed before what it borrows from.
struct BridgeState {
    /// How a path becomes a medium.
    io::BasicInputStream::DeviceOpener openDevice = platform::openRawDevice;
    WindowsDriveInfo drives;

    Watched<CorvaneDisk> poCorvaneDisk;
    std::u16string psDrivePath;
    int32_t pnCurrentPartition = kNoPartition;
    std::map<int32_t, PartitionObjects> partitionObjectsMap;

    Watched<KVX> poKVX;
    /// The store that `poKVX` was loaded with; null until then.
    PartitionInformationManager* poPIM = nullptr;
    /// Java's last settings, for each engine object that is made after them.
    std::optional<FragweaveParams> fragweaveParams;
    Watched<FileValidator> poFileValidator;

    std::unique_ptr<RecoveredFileManager> poRFM;
    FindCache findCache;
    /// What the walk of recovered ids has yet to hand out.
    std::deque<RecordId> recoveredCursor;

    // Any thread may use these.
    std::atomic<ProcessMode> pnProcessMode = ProcessMode::Idle;
    std::atomic<uint32_t> pnRecoveredTotal = 0;
    std::atomic<uint32_t> pnRecoveredDone = 0;
    std::atomic<double> pdPseudoProgress = 0;
    std::atomic<SaveError> pnSaveError = SaveError::None;
    std::atomic<TransferError> pnTransferError = TransferError::None;

    /// Each is null when there is none.
    [[nodiscard]] PartitionInformationManager* storeOf(int32_t partition) const;
    [[nodiscard]] PartitionInformationManager* currentStore() const { return storeOf(pnCurrentPartition); }
    [[nodiscard]] PartitionObjects* objectsOf(int32_t partition);
    [[nodiscard]] PartitionObjects* currentObjects() { return objectsOf(pnCurrentPartition); }

    /// Says so, with the caller's tag, when `partition` is not the current one.
    [[nodiscard]] bool isCurrent(int32_t partition, std::string_view tag) const;
    [[nodiscard]] std::u16string devicePath() const { return drives.getDevicePath(psDrivePath); }

    // Whoever is about to replace an object first lets go of what borrows from it.

    /// Before a store or a byte stream goes.
    void forgetLookups();
    /// Before a store goes.
    void releaseEngine();
    /// Before the drive goes: both of the above, and the partitions.
    void forgetDrive();
    /// That, and the disk object itself.
    void releaseDisk();
};

}  // namespace Reassembly::bridge

/*
 * Takes one BridgeState through open, readTable, carve and saveJpegs, in that order, and returns
 * the distinct JPEG contents that can be read back from the saved files. The steps share that
 * state and a temporary folder, which holds both the numbered stores and the saved photo. Their
 * outcomes pass through check, so a test can look at sawFailure once at the end. A caller that
 * takes the steps singly must stop when open fails, as all does.
 */
#pragma once

#include <set>

#include "support/Bytes.h"
#include "support/TempDir.h"
#include "ui_driver/bridge/Partitions.h"
#include "ui_driver/bridge/RecoveredFiles.h"
#include "ui_driver/bridge/RunControl.h"
#include "ui_driver/bridge/Scanning.h"

namespace Reassembly::test {

/// Takes the bridge through a medium of one partition as a user interface would, and notes whether any step failed.
struct WholeRun {
    explicit WholeRun(io::BasicInputStream::DeviceOpener medium) { state.openDevice = std::move(medium); }

    bool check(bool succeeded) {
        // Never cleared again. The result is handed back so that calls chain with && and a failed
        // step skips those after it.
        sawFailure |= !succeeded;
        return succeeded;
    }

    bool open(int32_t segmentSize = 0) {
        bridge::initializePhotos(state);
        // A new number for each call, so that opening again on the same object gets another store
        // path.
        const std::u16string store = (folder / std::to_string(++stores)).u16string();
        return check(bridge::initializeCollation(state) && bridge::analyzeDrive(state, u"medium", 0) &&
                     bridge::analyzePartition(state, 0) && bridge::setPIM(state, store, segmentSize, 0) &&
                     bridge::createPartitionObjects(state));
    }

    void readTable() {
        // A failed decode is noted, but the run goes on and maps the blocks without a table.
        const bool hasTable = check(bridge::decodeFileTable(state));
        check(bridge::validatePhotoExtn(state) && bridge::determineBlocksForMapping(state, hasTable) &&
              bridge::logCarve(state));
    }

    void carve() {
        bool loaded = check(bridge::mappingCollationMemory(state, 0));
        // Anything but 1 from recoverAllImages counts as a failure and ends the loop, as does a
        // failed mapping of the next blocks.
        while (loaded && check(bridge::startCollation(state)) && check(bridge::recoverAllImages(state) == 1) &&
               bridge::isThereMoreToMap(state)) {
            loaded = check(bridge::mapNextBlocksInDisk(state, true));
        }
        check(bridge::startSizeCarver(state, {}));
    }

    /// The bytes of every JPEG that is said to be whole and to have been saved, of one state or of all.
    std::set<Bytes> saveJpegs(std::optional<RecordState> only = std::nullopt) {
        std::set<Bytes> saved;
        PartitionInformationManager* store = state.currentStore();
        // Without a current store the result is empty, and that alone is not noted as a failure.
        for (const RecordId id : store ? store->typeIndex().idsOf(FileType::Jpeg) : std::vector<RecordId>()) {
            const RecordState recordState = store->find(id).value().state;
            if (only && recordState != *only) continue;
            const bridge::FileKey key{id, static_cast<int32_t>(recordState), 0};
            const FileRecord* file = bridge::lookupFileRecord(state, key);
            // A missing record is a failure; a record whose layout is not intact is merely passed
            // over.
            if (!check(file) || !file->flags.has(RecordFlag::LayoutIntact)) continue;
            const int64_t size = bridge::getRecoveredSize(state, *file);
            if (check(size > 0 && bridge::savePhoto(state, key, size, (folder / "saved").u16string()))) {
                // Each photo is saved under the same name, so its bytes must be read back before
                // the next one is saved.
                saved.insert(readFile(folder / "saved"));
            }
        }
        return saved;
    }

    std::set<Bytes> all(int32_t segmentSize = 0) {
        if (!open(segmentSize)) return {};
        readTable();
        carve();
        return saveJpegs();
    }

    CurrentDirectory inData{CORVANE_DATA_DIR};
    TempDir folder;
    int stores = 0;
    bridge::BridgeState state;
    bool sawFailure = false;
};

}  // namespace Reassembly::test

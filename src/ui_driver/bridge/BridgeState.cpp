#include "ui_driver/bridge/BridgeState.h"

#include "utils/Diagnostics.h"

namespace Reassembly::bridge {

PartitionInformationManager* BridgeState::storeOf(int32_t partition) const {
    return poCorvaneDisk ? poCorvaneDisk->getPartitionInformationManager(partition) : nullptr;
}

PartitionObjects* BridgeState::objectsOf(int32_t partition) {
    const auto found = partitionObjectsMap.find(partition);
    return found == partitionObjectsMap.end() ? nullptr : &found->second;
}

bool BridgeState::isCurrent(int32_t partition, std::string_view tag) const {
    if (partition == pnCurrentPartition) return true;
    return refuse("_ERROR_ Current partition not equal to requested partition in ", tag);
}

void BridgeState::forgetLookups() {
    findCache = {};
    if (!poRFM) return;
    poRFM->setByteStream(nullptr, 0);
    poRFM->setPIM(nullptr);
}

void BridgeState::releaseEngine() {
    poKVX.reset();
    poPIM = nullptr;
}

void BridgeState::forgetDrive() {
    releaseEngine();
    forgetLookups();
    poFileValidator.reset();
    recoveredCursor.clear();
    partitionObjectsMap.clear();
    pnCurrentPartition = kNoPartition;
}

void BridgeState::releaseDisk() {
    forgetDrive();
    if (poCorvaneDisk) poCorvaneDisk->close();
    poCorvaneDisk.reset();
}

}  // namespace Reassembly::bridge

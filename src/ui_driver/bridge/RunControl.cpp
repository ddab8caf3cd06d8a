#include "ui_driver/bridge/RunControl.h"

#include "platform/Desktop.h"
#include "utils/Diagnostics.h"
#include "utils/MakeOrReport.h"

namespace Reassembly::bridge {
namespace {

/// For work whose length is unknown: each poll moves the bar, ever more slowly, and never to its end.
int32_t advancePseudoProgress(std::atomic<double>& progress) {
    constexpr double kMost = 99;
    constexpr std::pair<double, double> kStepsBelow[] = {{10, 0.2}, {20, 0.05}, {40, 0.0025}, {kMost, 0.0005}};
    const double before = progress;
    for (const auto& [limit, step] : kStepsBelow) {
        if (before < limit) return static_cast<int32_t>(progress = before + step);
    }
    return static_cast<int32_t>(progress = kMost);
}

int32_t walkProgress(const BridgeState& state) {
    constexpr int32_t kBeforeAnyWalk = 2;
    const double total = state.pnRecoveredTotal;
    return total == 0 ? kBeforeAnyWalk : static_cast<int32_t>(std::min(state.pnRecoveredDone / total, 1.0) * 100);
}

int32_t percentOf(const ProgressStatus& progress) {
    return static_cast<int32_t>(progress.percent());
}

}  // namespace

bool firstCall() {
    const int error = platform::enableLowFragmentationHeap();
    if (error == 0) {
        diagnose("_INFO_ Windows Heap Success!");
    } else {
        diagnose("_INFO_ Windows Heap Failure ", error);
    }
    return error == 0;
}

bool initializePhotos(BridgeState& state) {
    state.pdPseudoProgress = 0;
    state.pnProcessMode = ProcessMode::Reset;
    state.pnRecoveredTotal = 0;
    state.pnRecoveredDone = 0;
    state.psDrivePath.clear();
    state.pnCurrentPartition = kNoPartition;
    state.poPIM = nullptr;
    state.forgetLookups();
    state.poRFM = makeOrReport<RecoveredFileManager>("_ERROR_ RFM is NULL in initialize photos");
    return state.poRFM != nullptr;
}

int32_t getProgress(BridgeState& state) {
    switch (state.pnProcessMode.load()) {
        using enum ProcessMode;
        case Idle: break;
        case DecodingFileTable:
        case LogCarving: return advancePseudoProgress(state.pdPseudoProgress);
        case Reset:
        case FileTableDecoded:
        case ExtensionsValidated:
        case LogCarved: return walkProgress(state);
        case ValidatingExtensions:
            return state.poFileValidator.visit(
                [](FileValidator& validator) { return percentOf(validator.progress()); });
        case Engine: return state.poKVX.visit([](KVX& engine) { return engine.getProgress(); });
        case SizeCarving:
            return state.poCorvaneDisk.visit([](CorvaneDisk& disk) { return percentOf(disk.getProgressStatus()); });
    }
    return 0;
}

void stopProcess(BridgeState& state) {
    switch (state.pnProcessMode.load()) {
        using enum ProcessMode;
        case DecodingFileTable: break;
        case Idle:
        case FileTableDecoded:
        case ExtensionsValidated:
        case LogCarving:
        case LogCarved: state.pnRecoveredDone = state.pnRecoveredTotal.load(); break;
        case ValidatingExtensions:
            state.poFileValidator.visit([](FileValidator& validator) { validator.stopValidation_file_extension(); });
            break;
        case SizeCarving: state.poCorvaneDisk.visit([](CorvaneDisk& disk) { disk.stopProcess(); }); [[fallthrough]];
        case Reset:
        case Engine: state.poKVX.visit([](KVX& engine) { engine.stopProcess(); });
    }
}

void closeCorvane(BridgeState& state) {
    state.releaseEngine();
    if (PartitionObjects* objects = state.currentObjects()) objects->collatedLayout.clear();
    state.forgetLookups();
    // A caller that is done with the partition may then delete its store's files, and get their space back.
    if (state.poCorvaneDisk) state.poCorvaneDisk->unmapStores();
}

void closeEverything(BridgeState& state) {
    state.releaseEngine();
    if (io::InputStream* stream = state.poCorvaneDisk ? state.poCorvaneDisk->getInputStream() : nullptr) {
        stream->detach();
    }
    state.releaseDisk();
    state.poRFM.reset();
    state.psDrivePath.clear();
    state.fragweaveParams.reset();
}

}  // namespace Reassembly::bridge

#include "ui_driver/bridge/Partitions.h"
#include "ui_driver/jni/Export.h"
#include "ui_driver/jni/JavaValues.h"

using namespace Reassembly;
using namespace Reassembly::jni;

namespace {

/// The disk object's answer to a question; 0, false or null without one.
template <class Result, class Question>
Result askDisk(Question question) {
    return exclusively<Result>({}, [&](BridgeState& state) { return state.poCorvaneDisk.visit(question); });
}

/// The same for a question about `partition`, which must be the current one.
template <class Result, class Question>
Result askCurrent(jint partition, std::string_view tag, Question question) {
    return exclusively<Result>({}, [&](BridgeState& state) {
        return state.isCurrent(partition, tag) ? static_cast<Result>(state.poCorvaneDisk.visit(question)) : Result();
    });
}

}  // namespace

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_analyzeDrive(JNIEnv* env, jobject, jstring path, jlong diskSize,
                                                              jboolean) {
    return exclusively<jboolean>(
        false, [&](BridgeState& state) { return path && bridge::analyzeDrive(state, fromJava(env, path), diskSize); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_reOpenDrive(JNIEnv* env, jobject, jstring path, jlong, jboolean) {
    return exclusively<jboolean>(
        false, [&](BridgeState& state) { return path && bridge::reOpenDrive(state, fromJava(env, path)); });
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getDecodedDriveSize(JNIEnv*, jobject) {
    return askDisk<jlong>(&CorvaneDisk::getDecodedDriveSize);
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getPartitionCount(JNIEnv*, jobject) {
    return askDisk<jint>(&CorvaneDisk::getPartitionCount);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getPartitionSize(JNIEnv*, jobject, jint partition) {
    return askDisk<jlong>([&](CorvaneDisk& disk) { return disk.getPartitionSize(partition); });
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getPartitionType(JNIEnv*, jobject, jint) {
    return askDisk<jint>(&CorvaneDisk::getPartitionType);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getFSStartingCluster(JNIEnv*, jobject, jint partition) {
    return askDisk<jlong>(
        [&](CorvaneDisk& disk) { return static_cast<uint32_t>(disk.getFSStartingCluster(partition)); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_analyzePartition(JNIEnv*, jobject, jint partition) {
    return exclusively<jboolean>(false, [&](BridgeState& state) { return bridge::analyzePartition(state, partition); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_setPIM(JNIEnv* env, jobject, jstring storeFile, jint segmentSize,
                                                        jint partition) {
    return exclusively<jboolean>(false, [&](BridgeState& state) {
        return storeFile && bridge::setPIM(state, fromJava(env, storeFile), segmentSize, partition);
    });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_createPartitionObjects(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::createPartitionObjects);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_overrideDisk(JNIEnv* env, jobject, jint clusterSize, jlong offset,
                                                           jstring path) {
    exclusively([&](BridgeState& state) { bridge::overrideDisk(state, clusterSize, offset, fromJava(env, path)); });
    return 0;
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_overrideDiskImage(JNIEnv* env, jobject, jint clusterSize, jlong offset,
                                                               jstring path) {
    exclusively(
        [&](BridgeState& state) { bridge::overrideDiskImage(state, clusterSize, offset, fromJava(env, path)); });
    return 0;
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_overridePartition(JNIEnv*, jobject, jint clusterSize, jlong offset) {
    return exclusively<jboolean>(
        false, [&](BridgeState& state) { return bridge::overridePartition(state, clusterSize, offset); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_wasFileSystemInitialized(JNIEnv*, jobject, jint partition) {
    return askCurrent<jboolean>(partition, "wSFI", &CorvaneDisk::wasFileSystemInitialized);
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_wasDriveFormatted(JNIEnv*, jobject, jint partition) {
    return askCurrent<jboolean>(partition, "wDF", &CorvaneDisk::wasDriveFormatted);
}

jstring JNICALL Java_corvanerescue_ClsKVXDriver_getFileSystem(JNIEnv* env, jobject, jint partition) {
    return askCurrent<jstring>(partition, "gFS",
                               [&](CorvaneDisk& disk) { return toJavaString(env, disk.getFileSystem()); });
}

jstring JNICALL Java_corvanerescue_ClsKVXDriver_getVolumeName(JNIEnv* env, jobject, jint partition) {
    return askCurrent<jstring>(partition, "gVN",
                               [&](CorvaneDisk& disk) { return toJavaString(env, disk.getVolumeName()); });
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getFreeSpace(JNIEnv*, jobject, jint partition) {
    return askCurrent<jlong>(partition, "gFS", &CorvaneDisk::getFreeSpace);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getSectorSize(JNIEnv*, jobject, jint partition) {
    return askCurrent<jlong>(partition, "gSS", &CorvaneDisk::getSectorSize);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getClusterSize(JNIEnv*, jobject, jint partition) {
    return askCurrent<jlong>(partition, "gCS", &CorvaneDisk::getClusterSize);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getTotalClusterCount(JNIEnv*, jobject, jint partition) {
    return askCurrent<jlong>(partition, "gTCC", &CorvaneDisk::getTotalClusterCount);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getPartitionOffset(JNIEnv*, jobject, jint partition) {
    return askCurrent<jlong>(partition, "gPO", &CorvaneDisk::getPartitionOffset);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getFileSystemOffset(JNIEnv*, jobject, jint partition) {
    return askCurrent<jlong>(partition, "gFSO", &CorvaneDisk::getFileSystemOffset);
}

#include "ui_driver/bridge/Scanning.h"
#include "ui_driver/jni/Export.h"
#include "ui_driver/jni/JavaValues.h"

using namespace Reassembly;
using namespace Reassembly::jni;

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_initializeCollation(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::initializeCollation);
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_decodeFileTable(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::decodeFileTable);
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_determineBlocksForMapping(JNIEnv*, jobject, jboolean freeSpaceOnly) {
    return exclusively<jboolean>(
        false, [&](BridgeState& state) { return bridge::determineBlocksForMapping(state, freeSpaceOnly); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_validatePhotoExtn(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::validatePhotoExtn);
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_logCarve(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::logCarve);
}

void JNICALL Java_corvanerescue_ClsKVXDriver_setFragweaveParams(
    JNIEnv*, jobject, jint maxNumberCalls, jint maxFragmentsForward, jint maxFragmentsBackward, jdouble thresholdFwd,
    jdouble thresholdBwd, jdouble thresholdSequential, jdouble thresholdIgnoreMatch, jboolean ignoreZeroes,
    jboolean enforceThreshFooterFragment, jint secsForcedTermination) {
    exclusively([&](BridgeState& state) {
        bridge::setFragweaveParams(
            state, {maxNumberCalls, maxFragmentsForward, maxFragmentsBackward, thresholdFwd, thresholdBwd,
                    thresholdSequential, thresholdIgnoreMatch, ignoreZeroes == JNI_TRUE,
                    enforceThreshFooterFragment == JNI_TRUE, secsForcedTermination});
    });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_mappingCollationMemory(JNIEnv*, jobject, jint partition) {
    return exclusively<jboolean>(false,
                                 [&](BridgeState& state) { return bridge::mappingCollationMemory(state, partition); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_startCollation(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::startCollation);
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_isThereMoreToMap(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::isThereMoreToMap);
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_mapNextBlocksInDisk(JNIEnv*, jobject, jboolean fragweaveOn) {
    return exclusively<jboolean>(false,
                                 [&](BridgeState& state) { return bridge::mapNextBlocksInDisk(state, fragweaveOn); });
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getCollationProgress(JNIEnv*, jobject) {
    return concurrently<jint>(0, [](BridgeState& state) { return state.poKVX.visit(&KVX::getCollationProgress); });
}

jstring JNICALL Java_corvanerescue_ClsKVXDriver_getCollationStatus(JNIEnv* env, jobject) {
    return concurrently<jstring>(
        nullptr, [&](BridgeState& state) { return toJavaString(env, state.poKVX.visit(&KVX::getCollationStatus)); });
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_recoverAllImages(JNIEnv*, jobject) {
    return exclusively<jint>(-1, bridge::recoverAllImages);
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_dontRecoverFragmented(JNIEnv*, jobject) {
    return exclusively<jint>(-1, bridge::dontRecoverFragmented);
}

void JNICALL Java_corvanerescue_ClsKVXDriver_releaseCollationMemory(JNIEnv*, jobject) {
    exclusively([](BridgeState& state) { state.releaseEngine(); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_startSizeCarver(JNIEnv* env, jobject, jintArray fileTypes) {
    return exclusively<jboolean>(false, [&](BridgeState& state) {
        std::vector<FileType> types;
        for (const jint type : fromJava(env, fileTypes)) types.push_back(static_cast<FileType>(type));
        return bridge::startSizeCarver(state, types);
    });
}

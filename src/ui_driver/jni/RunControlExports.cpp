#include "platform/Desktop.h"
#include "ui_driver/bridge/RunControl.h"
#include "ui_driver/jni/Export.h"

using namespace Reassembly;
using namespace Reassembly::jni;

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_firstCall(JNIEnv*, jobject) {
    return concurrently<jboolean>(false, [](BridgeState&) { return bridge::firstCall(); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_initializePhotos(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::initializePhotos);
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getProgress(JNIEnv*, jobject) {
    return concurrently<jint>(0, bridge::getProgress);
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_stopProcess(JNIEnv*, jobject) {
    concurrently(bridge::stopProcess);
    return 0;
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_preventSleepMode(JNIEnv*, jobject, jboolean keepAwake) {
    return concurrently<jint>(0, [&](BridgeState&) { return platform::keepAwake(keepAwake); });
}

void JNICALL Java_corvanerescue_ClsKVXDriver_closeCorvane(JNIEnv*, jobject) {
    exclusively(bridge::closeCorvane);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_closeEverything(JNIEnv*, jobject) {
    exclusively(bridge::closeEverything);
    return 0xFFFFFFFF;
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getSaveError(JNIEnv*, jobject) {
    return concurrently<jint>(0, [](BridgeState& state) { return state.pnSaveError.load(); });
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getTransferError(JNIEnv*, jobject) {
    return concurrently<jint>(0, [](BridgeState& state) { return state.pnTransferError.load(); });
}

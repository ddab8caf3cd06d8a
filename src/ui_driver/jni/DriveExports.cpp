#include "ui_driver/bridge/Drives.h"
#include "ui_driver/jni/Export.h"
#include "ui_driver/jni/JavaValues.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::jni;

namespace {

jobjectArray toJavaDrives(JNIEnv* env, const std::vector<bridge::DriveEntry>& drives) {
    if (drives.empty()) return nullptr;
    const Local type(env, checked(env, env->FindClass("corvanerescue/ClsDriveTemp")));
    if (!type.get()) {
        diagnose("_ERROR_ ClsDriveTemp Not found NULL ");
        return nullptr;
    }
    const jmethodID constructor =
        checked(env, env->GetMethodID(type.get(), "<init>", "(Ljava/lang/String;Ljava/lang/String;IIJ)V"));
    if (!constructor) {
        diagnose("_ERROR_ MethodId is  NULL");
        return nullptr;
    }

    const auto count = static_cast<jsize>(drives.size());
    const jobjectArray array = checked(env, env->NewObjectArray(count, type.get(), nullptr));
    for (jsize i = 0; array && i < count; ++i) {
        const bridge::DriveEntry& drive = drives[i];
        const Local name(env, toJavaString(env, drive.name));
        const Local label(env, toJavaString(env, drive.volumeLabel));
        const Local entry(env, checked(env, env->NewObject(type.get(), constructor, name.get(), label.get(),
                                                           static_cast<jint>(drive.type), static_cast<jint>(drive.kind),
                                                           static_cast<jlong>(drive.size))));
        if (!entry.get()) return nullptr;
        env->SetObjectArrayElement(array, i, entry.get());
    }
    return array;
}

}  // namespace

jint JNICALL Java_corvanerescue_ClsKVXDriver_startDriveNotification(JNIEnv*, jobject) {
    return concurrently<jint>(1, [](BridgeState& state) { return state.drives.startDriveNotification(); });
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_stopDriveNotification(JNIEnv*, jobject) {
    concurrently([](BridgeState& state) { state.drives.stopDriveNotification(); });
    return 0;
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_hasStarted(JNIEnv*, jobject) {
    return concurrently<jboolean>(false, [](BridgeState& state) { return state.drives.hasStarted(); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_hasChanged(JNIEnv*, jobject) {
    return concurrently<jboolean>(false, [](BridgeState& state) { return state.drives.hasChanged(); });
}

jobjectArray JNICALL Java_corvanerescue_ClsKVXDriver_getAvailableDrives(JNIEnv* env, jobject) {
    return concurrently<jobjectArray>(
        nullptr, [&](BridgeState& state) { return toJavaDrives(env, bridge::getAvailableDrives(state.drives)); });
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getDriveSizeLowLevel(JNIEnv* env, jobject, jstring path) {
    return concurrently<jlong>(
        0, [&](BridgeState& state) { return state.drives.getDriveSizeLowLevel(fromJava(env, path)); });
}

jstring JNICALL Java_corvanerescue_ClsKVXDriver_getDriveNameForPath(JNIEnv* env, jobject, jstring path) {
    return concurrently<jstring>(nullptr, [&](BridgeState&) {
        return path ? toJavaString(env, WindowsDriveInfo::getDriveNameForPath(fromJava(env, path))) : nullptr;
    });
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getFileSizeOfDiskImage(JNIEnv* env, jobject, jstring path) {
    return concurrently<jlong>(0, [&](BridgeState&) { return bridge::getFileSizeOfDiskImage(fromJava(env, path)); });
}

jbyteArray JNICALL Java_corvanerescue_ClsKVXDriver_getFolder(JNIEnv* env, jobject) {
    return concurrently<jbyteArray>(nullptr, [&](BridgeState&) { return toJavaBytes(env, bridge::getFolder()); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_showFolder(JNIEnv* env, jobject, jstring path) {
    return concurrently<jboolean>(false, [&](BridgeState&) { return path && bridge::showFolder(fromJava(env, path)); });
}

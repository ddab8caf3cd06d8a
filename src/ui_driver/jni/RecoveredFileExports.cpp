#include "ui_driver/bridge/RecoveredFiles.h"
#include "ui_driver/jni/Export.h"
#include "ui_driver/jni/HeaderObject.h"
#include "ui_driver/jni/JavaValues.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::jni;

namespace {

using bridge::TransferError;

/// What `question` says of a file, or `notFound`.
template <class Result, class Question>
Result aboutFile(const bridge::FileKey& key, Result notFound, Question question) {
    return exclusively(notFound, [&](BridgeState& state) {
        const FileRecord* file = bridge::lookupFileRecord(state, key);
        return file ? static_cast<Result>(question(state, *file)) : notFound;
    });
}

/// How the lines about one kind of transfer begin.
struct TransferLines {
    const char* notFound;
    const char* exception;
    const char* noArray;
};

constexpr TransferLines kThumbnailLines{"_ERROR_ Data transfer failed due to not found: ",
                                        "_ERROR_ java data array threw a java exception in getStoredThumbnail: ",
                                        "_ERROR_ java data array was not created in stored thumbnail bridge code: "};
constexpr TransferLines kImageLines{"_ERROR_ Data transfer failed due to not found in getStoredImage: ",
                                    "_ERROR_ java data array threw a java exception in getStoredImage: ",
                                    "_ERROR_ java data array was not created in stored image bridge code: "};
constexpr TransferLines kScaledLines{"_ERROR_ Data transfer failed due to not found: ",
                                     "_ERROR_ java data array threw a java exception in getScaledImage: ",
                                     "_ERROR_ java data array was not created in scaled image bridge code: "};

struct Transfer {
    jbyteArray array;
    TransferError error;
};

/// Hands Java the bytes that `bytesOf` gives for a file.
template <class BytesOf>
Transfer transfer(JNIEnv* env, BridgeState& state, const bridge::FileKey& key, const TransferLines& lines,
                  BytesOf bytesOf) {
    const FileRecord* file = bridge::lookupFileRecord(state, key);
    if (!file) {
        diagnose(lines.notFound, key.id);
        return {nullptr, TransferError::NotFound};
    }
    const ByteView bytes = bytesOf(*file);
    if (bytes.empty()) return {nullptr, TransferError::NoBytes};
    if (const jbyteArray array = newByteArray(env, bytes)) return {array, TransferError::None};

    const bool threw = clearException(env);
    diagnose(threw ? lines.exception : lines.noArray, key.id, " size: ", bytes.size());
    state.poRFM->releaseScaledImage();
    return {nullptr, threw ? TransferError::JavaException : TransferError::NoArray};
}

/// A transfer of one of the file's own pictures, whose outcome `getTransferError` then tells.
jbyteArray transferStored(JNIEnv* env, const bridge::FileKey& key, jint index, const TransferLines& lines,
                          ByteView (RecoveredFileManager::*picture)(const FileRecord&, int32_t)) {
    return exclusively<jbyteArray>(nullptr, [&](BridgeState& state) {
        const auto [array, error] = transfer(
            env, state, key, lines, [&](const FileRecord& file) { return (*state.poRFM.*picture)(file, index); });
        state.pnTransferError = error;
        return array;
    });
}

}  // namespace

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_isRecoveredAvailable(JNIEnv*, jobject) {
    return exclusively<jboolean>(false, bridge::isRecoveredAvailable);
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getHeaderIDOfRecovered(JNIEnv*, jobject) {
    return exclusively<jlong>(-1,
                              [](BridgeState& state) { return bridge::getHeaderIDOfRecovered(state).value_or(-1); });
}

void JNICALL Java_corvanerescue_ClsKVXDriver_initHeaders(JNIEnv* env, jobject, jobject header, jint, jint) {
    exclusively([&](BridgeState&) { initHeaders(env, header); });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_getQuickHeaderInfo(JNIEnv* env, jobject, jlong id, jint group,
                                                                    jint partition, jobject header, jboolean full) {
    return aboutFile<jboolean>({id, group, partition}, false, [&](BridgeState& state, const FileRecord& file) {
        return fillHeader(env, header, state, file, full);
    });
}

jbyteArray JNICALL Java_corvanerescue_ClsKVXDriver_getFileName(JNIEnv* env, jobject, jlong id, jint group,
                                                               jint partition) {
    return aboutFile<jbyteArray>({id, group, partition}, nullptr,
                                 [&](BridgeState&, const FileRecord& file) { return javaFileName(env, file); });
}

jint JNICALL Java_corvanerescue_ClsKVXDriver_getFileTypeFromHeader(JNIEnv*, jobject, jlong id, jint group,
                                                                   jint partition) {
    return aboutFile<jint>({id, group, partition}, static_cast<jint>(FileType::Unknown),
                           [](BridgeState&, const FileRecord& file) { return file.fileType; });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_isRecoveryValid(JNIEnv*, jobject, jlong id, jint group,
                                                                 jint partition) {
    return aboutFile<jboolean>({id, group, partition}, false, [](BridgeState&, const FileRecord& file) {
        return file.flags.has(RecordFlag::LayoutIntact);
    });
}

jlong JNICALL Java_corvanerescue_ClsKVXDriver_getRecoveredSize(JNIEnv*, jobject, jlong id, jint group, jint partition) {
    return aboutFile<jlong>({id, group, partition}, 0, bridge::getRecoveredSize);
}

void JNICALL Java_corvanerescue_ClsKVXDriver_getResolution(JNIEnv* env, jobject, jlong id, jint group, jint partition,
                                                           jintArray widthHeight) {
    if (!widthHeight || env->GetArrayLength(widthHeight) < 2) return;
    exclusively([&](BridgeState& state) {
        const FileRecord* file = bridge::lookupFileRecord(state, {id, group, partition});
        if (!file) return;
        const auto [width, height] = state.poRFM->getResolution(*file).value_or(Resolution());
        const jint values[] = {width, height};
        env->SetIntArrayRegion(widthHeight, 0, 2, values);
    });
}

jbyteArray JNICALL Java_corvanerescue_ClsKVXDriver_getStoredThumbnail(JNIEnv* env, jobject, jlong id, jint group,
                                                                      jint partition, jint index) {
    return transferStored(env, {id, group, partition}, index, kThumbnailLines,
                          &RecoveredFileManager::getStoredThumbnail);
}

jbyteArray JNICALL Java_corvanerescue_ClsKVXDriver_getImage(JNIEnv* env, jobject, jlong id, jint group, jint partition,
                                                            jint index) {
    return transferStored(env, {id, group, partition}, index, kImageLines, &RecoveredFileManager::getImage);
}

jbyteArray JNICALL Java_corvanerescue_ClsKVXDriver_getScaledImage(JNIEnv* env, jobject, jlong id, jint group,
                                                                  jint partition, jint width, jint height,
                                                                  jboolean keepAspect, jboolean force) {
    const PreviewRequest request{
        .width = width, .height = height, .keepAspect = keepAspect != JNI_FALSE, .force = force != JNI_FALSE};
    return exclusively<jbyteArray>(nullptr, [&](BridgeState& state) {
        const auto preview = [&](const FileRecord& file) { return state.poRFM->getScaledImage(file, request); };
        return transfer(env, state, {id, group, partition}, kScaledLines, preview).array;
    });
}

jboolean JNICALL Java_corvanerescue_ClsKVXDriver_savePhoto(JNIEnv* env, jobject, jlong id, jint group, jint partition,
                                                           jlong sizeLimit, jstring path) {
    return exclusively<jboolean>(false, [&](BridgeState& state) {
        return bridge::savePhoto(state, {id, group, partition}, sizeLimit, fromJava(env, path));
    });
}

#include "ui_driver/jni/HeaderObject.h"

#include "ui_driver/bridge/RecoveredFiles.h"
#include "ui_driver/jni/JavaValues.h"

namespace Reassembly::jni {
namespace {

struct HeaderFieldIds {
    jfieldID pnFileSize, pnWidth, pnHeight, pnFileModDate, poFileName;
    jfieldID plHasMetaData, plValid, psExifDateTime, psExifDateTimeOriginal, plExtMismatch;
};

HeaderFieldIds headerFieldIds;
/// A global reference, which keeps the class loaded and so the identifiers valid. Null while they are not.
jclass headerClass = nullptr;

}  // namespace

void initHeaders(JNIEnv* env, jobject header) {
    if (!header) return;
    const Local type(env, env->GetObjectClass(header));
    bool complete = true;
    const auto field = [&](const char* name, const char* signature) {
        const jfieldID id = checked(env, env->GetFieldID(type.get(), name, signature));
        complete = complete && id;
        return id;
    };
    headerFieldIds = {field("pnFileSize", "J"),
                      field("pnWidth", "I"),
                      field("pnHeight", "I"),
                      field("pnFileModDate", "J"),
                      field("poFileName", "[B"),
                      field("plHasMetaData", "Z"),
                      field("plValid", "Z"),
                      field("psExifDateTime", "Ljava/lang/String;"),
                      field("psExifDateTimeOriginal", "Ljava/lang/String;"),
                      field("plExtMismatch", "Z")};

    if (headerClass) env->DeleteGlobalRef(headerClass);
    headerClass = complete ? static_cast<jclass>(env->NewGlobalRef(type.get())) : nullptr;
}

bool fillHeader(JNIEnv* env, jobject header, bridge::BridgeState& state, const FileRecord& file, bool full) {
    if (!header || !headerClass || !env->IsInstanceOf(header, headerClass)) return false;
    const HeaderFieldIds& fields = headerFieldIds;
    RecoveredFileManager& manager = *state.poRFM;

    env->SetLongField(header, fields.pnFileModDate, bridge::getModificationDate(file));
    if (full) {
        const int64_t size = file.state == RecordState::External ? file.size : bridge::getRecoveredSize(state, file);
        const auto [width, height] = manager.getResolution(file).value_or(Resolution());
        env->SetLongField(header, fields.pnFileSize, size);
        env->SetIntField(header, fields.pnWidth, width);
        env->SetIntField(header, fields.pnHeight, height);
        env->SetObjectField(header, fields.poFileName, javaFileName(env, file));
        env->SetBooleanField(header, fields.plValid, file.flags.has(RecordFlag::LayoutIntact));
        env->SetBooleanField(header, fields.plExtMismatch, file.detectedType != file.fileType);
    }

    const auto setText = [&](jfieldID field, std::string_view key) {
        env->SetObjectField(header, field, toJavaString(env, manager.getMetaDataValue(file, key)));
    };
    const bool hasMetaData = manager.hasMetaData(file);
    env->SetBooleanField(header, fields.plHasMetaData, hasMetaData);
    if (hasMetaData) setText(fields.psExifDateTime, "Exif.Image.DateTime");
    if (hasMetaData && !full) setText(fields.psExifDateTimeOriginal, "Exif.Photo.DateTimeOriginal");
    return true;
}

jbyteArray javaFileName(JNIEnv* env, const FileRecord& file) {
    const std::u16string name = bridge::getFileName(file);
    return name.empty() ? nullptr : toJavaBytes(env, name);
}

}  // namespace Reassembly::jni

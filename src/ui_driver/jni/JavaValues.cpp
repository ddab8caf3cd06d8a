#include "ui_driver/jni/JavaValues.h"

#include <limits>

#include "utils/Unicode.h"

namespace Reassembly::jni {

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

std::u16string fromJava(JNIEnv* env, jstring text) {
    if (!text) return {};
    std::vector<jchar> units(env->GetStringLength(text));
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()), units.data());
    return {units.begin(), units.end()};
}

std::vector<jint> fromJava(JNIEnv* env, jintArray numbers) {
    if (!numbers) return {};
    std::vector<jint> copy(env->GetArrayLength(numbers));
    env->GetIntArrayRegion(numbers, 0, static_cast<jsize>(copy.size()), copy.data());
    return copy;
}

jstring toJavaString(JNIEnv* env, std::u16string_view text) {
    const std::vector<jchar> units(text.begin(), text.end());
    return checked(env, env->NewString(units.data(), static_cast<jsize>(units.size())));
}

jstring toJavaString(JNIEnv* env, std::string_view bytes) {
    return toJavaString(env, toUtf16(bytes));
}

jbyteArray newByteArray(JNIEnv* env, ByteView bytes) {
    if (bytes.size() > size_t{std::numeric_limits<jsize>::max()}) return nullptr;
    const auto length = static_cast<jsize>(bytes.size());
    const jbyteArray array = env->NewByteArray(length);
    if (array) env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes.data()));
    return array;
}

jbyteArray toJavaBytes(JNIEnv* env, std::u16string_view text) {
    const std::string bytes = utf16LeBytes(text);
    return checked(env, newByteArray(env, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
}

}  // namespace Reassembly::jni

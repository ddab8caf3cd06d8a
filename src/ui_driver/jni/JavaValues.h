#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "utils/ByteView.h"

// Conversions between Java's values and ours. All copy, so nothing stays pinned. Where the JVM has no memory the result
// is null, and its exception is cleared: no export leaves one pending.

namespace Reassembly::jni {

/// A local reference that is deleted when this goes.
template <class Reference>
class Local {
public:
    Local(JNIEnv* env, Reference reference) : env_(env), reference_(reference) {}
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    ~Local() {
        if (reference_) env_->DeleteLocalRef(reference_);
    }

    [[nodiscard]] Reference get() const { return reference_; }

private:
    JNIEnv* env_;
    Reference reference_;
};

/// Describes and clears a pending exception. True when there was one.
bool clearException(JNIEnv* env);

/// Passes on what a JNI function returned, after clearing the exception that comes with a null.
template <class Result>
[[nodiscard]] Result checked(JNIEnv* env, Result result) {
    return clearException(env) ? nullptr : result;
}

/// Null gives the empty text, which names no file and no drive.
[[nodiscard]] std::u16string fromJava(JNIEnv* env, jstring text);
/// Null gives no numbers.
[[nodiscard]] std::vector<jint> fromJava(JNIEnv* env, jintArray numbers);

[[nodiscard]] jstring toJavaString(JNIEnv* env, std::u16string_view text);
/// Any bytes give a valid string: UTF-8 where they are that, Latin-1 elsewhere.
[[nodiscard]] jstring toJavaString(JNIEnv* env, std::string_view bytes);

/// Alone among these, it leaves the JVM's exception pending, for a caller that reports it.
[[nodiscard]] jbyteArray newByteArray(JNIEnv* env, ByteView bytes);
/// The text as UTF-16LE bytes.
[[nodiscard]] jbyteArray toJavaBytes(JNIEnv* env, std::u16string_view text);

}  // namespace Reassembly::jni

#pragma once

#include <jni.h>

#include "ui_driver/bridge/BridgeState.h"

// The Java object that `getQuickHeaderInfo` fills. Its class is the caller's choice; it needs the right ten fields.

namespace Reassembly::jni {

/// Looks up the fields in the object's class. Without all of them no header can be filled.
void initHeaders(JNIEnv* env, jobject header);

/// False when `header` is not of the class that `initHeaders` saw. `file` is the record that was looked up last.
bool fillHeader(JNIEnv* env, jobject header, bridge::BridgeState& state, const FileRecord& file, bool full);

/// The file's name as UTF-16LE bytes; null when it has none.
[[nodiscard]] jbyteArray javaFileName(JNIEnv* env, const FileRecord& file);

}  // namespace Reassembly::jni

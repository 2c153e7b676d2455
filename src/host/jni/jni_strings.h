#pragma once

#include <jni.h>
#include <optional>
#include <string>

namespace pilo::jni {

// A Java string as standard UTF-8. GetStringUTFChars gives the VM's modified UTF-8,
// in which a character outside the basic plane (an emoji in a folder name) is two
// three-byte halves that no file system call recognises. Null gives an empty string;
// a string longer than `maxChars` UTF-16 units, or with a lone surrogate (no UTF-8
// form), gives nothing and one log line naming `what`.
std::optional<std::string> utf8FromJava(JNIEnv* env, jstring text, size_t maxChars,
                                        const char* what);

// The conversion itself, for the tests.
std::optional<std::string> utf16ToUtf8(const jchar* units, size_t count);

} // namespace pilo::jni

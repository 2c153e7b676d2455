#pragma once

#include <jni.h>
#include <string>

namespace pilo::jni {

// The language of java.util.Locale.getDefault() ("ko", "en"), or empty when the VM
// cannot say. An Android process has no LANG or LC_* to read; the VM knows the
// user's choice.
std::string javaDefaultLanguage(JNIEnv* env);

} // namespace pilo::jni

/*
 * Asks the VM for the default locale's language code, checking each JNI step before the next one
 * uses its result.
 */
#include "host/jni/jni_locale.h"

#include "host/jni/java_vm.h"
#include "host/jni/jni_strings.h"

namespace pilo::jni {

std::string javaDefaultLanguage(JNIEnv* env)
{
    LocalRef<jclass> locale(env, env->FindClass("java/util/Locale"));
    if (!locale) {
        clearJavaException(env, "Locale");
        return {};
    }
    jmethodID getDefault =
        env->GetStaticMethodID(locale.get(), "getDefault", "()Ljava/util/Locale;");
    // Skipped when getDefault is missing, because that failure left an exception pending.
    jmethodID getLanguage =
        getDefault ? env->GetMethodID(locale.get(), "getLanguage", "()Ljava/lang/String;")
                   : nullptr;
    if (!getLanguage) {
        clearJavaException(env, "Locale");
        return {};
    }
    LocalRef<jobject> current(env, env->CallStaticObjectMethod(locale.get(), getDefault));
    // The clearing call stands first in the `||` so that it runs even when the result is null.
    if (clearJavaException(env, "Locale.getDefault") || !current) {
        return {};
    }
    LocalRef<jstring> language(
        env, static_cast<jstring>(env->CallObjectMethod(current.get(), getLanguage)));
    if (clearJavaException(env, "Locale.getLanguage") || !language) {
        return {};
    }
    // Refused text ends as an empty string, like the other failures.
    return utf8FromJava(env, language.get(), 16, "locale language").value_or(std::string());
}

} // namespace pilo::jni

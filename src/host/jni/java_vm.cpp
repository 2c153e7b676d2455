/*
 * Gives native code a JNI environment on whichever thread it runs, and turns pending Java
 * exceptions into log lines. The VM pointer is shared between threads through an atomic and must
 * be recorded before a ThreadEnv is built, or that ThreadEnv stays empty.
 */
#include "host/jni/java_vm.h"

#include "engine/log.h"

#include <atomic>
#include <string>

namespace pilo::jni {
namespace {

std::atomic<JavaVM*>& recordedVm()
{
    static std::atomic<JavaVM*> vm{nullptr};
    return vm;
}

// Throwable.toString() of the exception, or a placeholder when even that fails.
std::string describe(JNIEnv* env, jthrowable thrown)
{
    LocalRef<jclass> throwable(env, env->FindClass("java/lang/Throwable"));
    jmethodID toString =
        throwable ? env->GetMethodID(throwable.get(), "toString", "()Ljava/lang/String;") : nullptr;
    // Covers a failed class lookup as well as a failed method lookup; either leaves its own
    // exception pending, which has to go before the caller makes more JNI calls.
    if (!toString) {
        env->ExceptionClear();
        return "(exception not described)";
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
    // Both tests are needed, since a toString() override may throw or may simply return null.
    if (env->ExceptionCheck() || !text) {
        env->ExceptionClear();
        return "(exception not described)";
    }
    const char* chars = env->GetStringUTFChars(text.get(), nullptr);
    if (!chars) {
        env->ExceptionClear();
        return "(exception not described)";
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text.get(), chars);
    return result;
}

} // namespace

void recordJavaVm(JavaVM* vm)
{
    recordedVm().store(vm);
}

JavaVM* javaVm()
{
    return recordedVm().load();
}

ThreadEnv::ThreadEnv()
{
    JavaVM* vm = javaVm();
    if (!vm) {
        return;
    }
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, kJniVersion);
    if (got == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
        return;
    }
    // Only a detached thread can be helped by attaching; any other error, such as an unsupported
    // version, leaves the environment null.
    if (got != JNI_EDETACHED) {
        PILO_LOGE("jni", "no JNI environment for this thread (error %d)", int(got));
        return;
    }
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        PILO_LOGE("jni", "cannot attach this thread to the Java VM");
        return;
    }
    env_ = attached;
    attachedHere_ = true;
}

ThreadEnv::~ThreadEnv()
{
    // A ThreadEnv nested in another finds the thread attached and leaves detaching to the outer
    // one, and a thread Java itself started is not detached here.
    if (attachedHere_) {
        javaVm()->DetachCurrentThread();
    }
}

bool clearJavaException(JNIEnv* env, const char* context)
{
    if (!env->ExceptionCheck()) {
        return false;
    }
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    // Cleared before describe runs, because its lookups and calls are not allowed with an
    // exception pending. The local reference keeps the throwable usable after the clear.
    env->ExceptionClear();
    const std::string text = thrown ? describe(env, thrown.get()) : "(unknown exception)";
    PILO_LOGE("jni", "%s: Java exception cleared: %s", context, text.c_str());
    return true;
}

} // namespace pilo::jni

/*
 * Turns sound requests into static calls on one Java class. The playback methods all go through
 * call, which gets the thread's environment, looks the method up by name and signature, runs the
 * given lambda and clears any exception left behind. If the constructor does not find the class,
 * class_ stays null and each later request returns at once.
 */
#include "host/jni/jni_audio.h"

#include "engine/log.h"
#include "host/jni/java_vm.h"
#include "host/jni/jni_host_services.h"

namespace pilo::jni {
JniAudio::JniAudio(JNIEnv* env)
{
    LocalRef<jclass> cls(env, env->FindClass(kClassName));
    if (!cls) {
        env->ExceptionClear();
        missingLogged_ = true;
        PILO_LOGE("audio", "no %s; sound is off", kClassName);
        return;
    }
    // FindClass returns a local reference, valid only on this thread and until the native returns;
    // the global one can be used by later calls from other threads.
    class_ = static_cast<jclass>(env->NewGlobalRef(cls.get()));
}

// The class reference is left to the VM: this runs at process exit too, when the VM
// may be gone already.
JniAudio::~JniAudio() = default;

// Looks PiloAudio.method up and lets `invoke` call it; false when nothing was called.
template <class Fn>
bool JniAudio::call(const char* method, const char* signature, Fn&& invoke) const
{
    if (!class_) {
        return false;
    }
    // Must outlive the lambda below, since its destructor may detach the thread and end the
    // environment's use.
    ThreadEnv env;
    if (!env) {
        return false;
    }
    JNIEnv* e = env.get();
    jmethodID id = e->GetStaticMethodID(class_, method, signature);
    if (!id) {
        e->ExceptionClear();
        // exchange returns the old value, so a single line is logged for the whole object: if
        // playMusic and then playEffect are missing, only playMusic is reported.
        if (!missingLogged_.exchange(true)) {
            PILO_LOGE("audio", "no %s.%s%s; that sound call is skipped", kClassName, method,
                      signature);
        }
        return false;
    }
    std::forward<Fn>(invoke)(e, class_, id);
    // Also clears what a failed string conversion inside the lambda may have left pending. The
    // result is false if there was an exception, even though the lambda ran.
    return !clearJavaException(e, method);
}

void JniAudio::callWithPath(const char* method, const std::string& path)
{
    call(method, "(Ljava/lang/String;)V", [&](JNIEnv* e, jclass c, jmethodID id) {
        LocalRef<jstring> file(e, newJavaString(e, path));
        // Without a Java string the call is skipped, so the Java method is not handed a null path
        // in its place.
        if (file) {
            e->CallStaticVoidMethod(c, id, file.get());
        }
    });
}

void JniAudio::callPlain(const char* method)
{
    call(method, "()V", [](JNIEnv* e, jclass c, jmethodID id) { e->CallStaticVoidMethod(c, id); });
}

void JniAudio::preloadMusic(const std::string& path)
{
    callWithPath("preloadMusic", path);
}

void JniAudio::playMusic(const std::string& path, bool loop)
{
    call("playMusic", "(Ljava/lang/String;Z)V", [&](JNIEnv* e, jclass c, jmethodID id) {
        LocalRef<jstring> file(e, newJavaString(e, path));
        if (file) {
            e->CallStaticVoidMethod(c, id, file.get(), jboolean(loop));
        }
    });
}

void JniAudio::pauseMusic()
{
    callPlain("pauseMusic");
}

void JniAudio::resumeMusic()
{
    callPlain("resumeMusic");
}

void JniAudio::stopMusic()
{
    callPlain("stopMusic");
}

bool JniAudio::isMusicPlaying() const
{
    // Stays false when call gives up before the lambda, so a game without its sound class reports
    // no music playing.
    bool playing = false;
    call("isMusicPlaying", "()Z", [&](JNIEnv* e, jclass c, jmethodID id) {
        playing = e->CallStaticBooleanMethod(c, id) == JNI_TRUE;
    });
    return playing;
}

void JniAudio::preloadEffect(const std::string& path)
{
    callWithPath("preloadEffect", path);
}

void JniAudio::playEffect(const std::string& path)
{
    callWithPath("playEffect", path);
}

void JniAudio::setEffectsVolume(float volume)
{
    call("setEffectsVolume", "(F)V", [&](JNIEnv* e, jclass c, jmethodID id) {
        // As a C variadic argument the jfloat is promoted to double, which is what JNI reads for
        // an F parameter.
        e->CallStaticVoidMethod(c, id, jfloat(volume));
    });
}

} // namespace pilo::jni

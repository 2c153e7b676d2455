// The library's JNI surface: the load hook, the renderer's natives (named after our
// own Java class com.orvane.pilo.PiloRenderer) and the three natives registered on the
// host class that native init names.

#include "common/host_services.h"
#include "engine/backend/null/null_audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "host/host_class_name.h"
#include "host/host_lifecycle.h"
#include "host/jni/java_vm.h"
#include "host/jni/jni_graphics.h"
#include "host/jni/jni_host_services.h"
#include "host/native_entry.h"

#include <jni.h>
#include <memory>
#include <string>

namespace pilo::jni {
namespace {

constexpr const char* kTag = "jni";

// The class found by the last registration; kept global so it stays valid after the
// native that found it has returned.
jclass& hostClass()
{
    static jclass cls = nullptr;
    return cls;
}

jint JNICALL hostGetGameStatus(JNIEnv*, jclass)
{
    return nativeGetGameStatus();
}

void JNICALL hostShowPausePopup(JNIEnv*, jclass)
{
    nativeShowPausePopup();
}

void JNICALL hostCallback(JNIEnv*, jclass, jlong value)
{
    nativeCallback(int64_t(value));
}

// The natives live on the host's class, in this order.
const JNINativeMethod kHostNatives[] = {
    {const_cast<char*>("nativeGetGameStatus"), const_cast<char*>("()I"),
     reinterpret_cast<void*>(&hostGetGameStatus)},
    {const_cast<char*>("nativeShowPausePopup"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(&hostShowPausePopup)},
    {const_cast<char*>("nativeCallback"), const_cast<char*>("(J)V"),
     reinterpret_cast<void*>(&hostCallback)},
};

bool registerNatives(JNIEnv* env)
{
    const std::string& name = hostClassName();
    if (name.empty()) {
        return false;
    }
    LocalRef<jclass> cls(env, env->FindClass(name.c_str()));
    if (!cls) {
        clearJavaException(env, "registerNatives");
        PILO_LOGE(kTag, "host class %s not found; natives not registered", name.c_str());
        return false;
    }
    if (hostClass()) {
        env->DeleteGlobalRef(hostClass());
    }
    hostClass() = static_cast<jclass>(env->NewGlobalRef(cls.get()));
    const jint count = jint(sizeof kHostNatives / sizeof kHostNatives[0]);
    if (env->RegisterNatives(cls.get(), kHostNatives, count) != JNI_OK) {
        clearJavaException(env, "registerNatives");
        PILO_LOGE(kTag, "natives not registered on %s", name.c_str());
        return false;
    }
    return true;
}

std::string toStdString(JNIEnv* env, jstring text)
{
    if (!text) {
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearJavaException(env, "string argument");
        return {};
    }
    // The modified UTF-8 bytes, counted as the host protocol's buffer counts them.
    std::string result(chars, size_t(env->GetStringUTFLength(text)));
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

} // namespace
} // namespace pilo::jni

using namespace pilo;
using namespace pilo::jni;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    void* env = nullptr;
    if (vm->GetEnv(&env, kJniVersion) != JNI_OK || !env) {
        return -1;
    }
    JavaVM* recorded = nullptr;
    if (static_cast<JNIEnv*>(env)->GetJavaVM(&recorded) != JNI_OK || !recorded) {
        return -1;
    }
    recordJavaVm(recorded);
    setHostServices(std::make_unique<JniHostServices>());
    // Drawing goes into the host's GL ES context; sound is not wired yet.
    HostLifecycle::instance().setBackends({
        [] { return makeGraphicsRenderer(); },
        [] { return std::make_unique<NullAudio>(); },
    });
    return kJniVersion;
}

// Where the assets are and where the game may write; called by the host before the
// first native init (an Android host would pass its unpacked assets and files folder).
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeSetResourcePaths(JNIEnv* env, jclass,
                                                                                jstring assets,
                                                                                jstring writable)
{
    const std::string assetDir = toStdString(env, assets);
    const std::string writableDir = toStdString(env, writable);
    if (!assetDir.empty()) {
        FileUtils::instance().setAssetRoot(assetDir);
    }
    if (!writableDir.empty()) {
        FileUtils::instance().setWritablePath(writableDir);
    }
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeInit(JNIEnv* env, jclass, jint width,
                                                                    jint height,
                                                                    jstring hostClassName)
{
    if (recordHostClassName(toStdString(env, hostClassName))) {
        registerNatives(env);
    }
    prepareGraphicsForInit();
    HostLifecycle::instance().nativeInit(width, height);
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeRender(JNIEnv*, jclass, jfloat dt)
{
    HostLifecycle::instance().renderFrame(dt);
}

// Phase 0 began, 1 moved, 2 ended, 3 cancelled; position in drawing pixels from the
// top left.
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeTouch(JNIEnv*, jclass, jint phase,
                                                                     jint id, jfloat x, jfloat y)
{
    using P = Director::TouchPhase;
    static constexpr P kPhases[] = {P::Began, P::Moved, P::Ended, P::Cancelled};
    if (phase < 0 || phase > 3) {
        PILO_LOGE("jni", "touch phase %d is not one of 0 to 3; ignored", int(phase));
        return;
    }
    if (!HostLifecycle::instance().isStarted()) {
        return;
    }
    Director::instance().handleTouch(kPhases[phase], int(id), x, y);
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeOnPause(JNIEnv*, jclass)
{
    if (HostLifecycle::instance().isStarted()) {
        HostLifecycle::instance().enterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeOnResume(JNIEnv*, jclass)
{
    if (HostLifecycle::instance().isStarted()) {
        HostLifecycle::instance().enterForeground();
    }
}

} // extern "C"

// The library's JNI surface: the load hook, the renderer's natives (named after our
// own Java class com.orvane.pilo.PiloRenderer) and the three natives registered on the
// host class that native init names.

#include "common/game_context.h"
#include "common/host_services.h"
#include "common/promotion/promotion_settings.h"
#include "engine/audio_engine.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "host/host_class_name.h"
#include "host/host_lifecycle.h"
#include "host/jni/java_vm.h"
#include "host/jni/jni_audio.h"
#include "host/jni/jni_graphics.h"
#include "host/jni/jni_host_services.h"
#include "host/jni/jni_locale.h"
#include "host/jni/jni_strings.h"
#include "host/threaded_natives.h"
#ifdef __ANDROID__
#include "host/jni/android_log_sink.h"
#endif

#include <jni.h>
#include <memory>
#include <optional>
#include <string>

namespace pilo::jni {
namespace {

constexpr const char* kTag = "jni";

// The library's process-wide objects, built at load as a program's main builds them and
// gone when the process ends (a host never unloads the library), the game's before the
// engine's. The entry point's one static of its own.
struct Contexts {
    EngineContext engine;
    GameContext game;
};

std::unique_ptr<Contexts>& contexts()
{
    static std::unique_ptr<Contexts> c;
    return c;
}

// The host's natives may come from any thread (advertisement answers arrive on the UI
// thread); threaded:: runs them on the engine thread.
jint JNICALL hostGetGameStatus(JNIEnv*, jclass)
{
    return threaded::gameStatus();
}

void JNICALL hostShowPausePopup(JNIEnv*, jclass)
{
    threaded::showPausePopup();
}

void JNICALL hostCallback(JNIEnv*, jclass, jlong value)
{
    threaded::callback(int64_t(value));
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
    // Found here, on the thread of a native the app called, where the app's classes are
    // visible; kept for the host calls.
    LocalRef<jclass> cls(env, env->FindClass(name.c_str()));
    if (!cls) {
        clearJavaException(env, "registerNatives");
        rememberHostClass(env, nullptr);
        PILO_LOGE(kTag, "host class %s not found; natives not registered", name.c_str());
        return false;
    }
    rememberHostClass(env, cls.get());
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

// Longer than any real folder; a path past it is refused rather than copied.
constexpr size_t kMaxPathChars = 4096;
// Longer than any real service address.
constexpr size_t kMaxAddressChars = 2048;

void setResourcePath(JNIEnv* env, jstring path, const char* what,
                     void (FileUtils::*apply)(const std::string&))
{
    const std::optional<std::string> text = utf8FromJava(env, path, kMaxPathChars, what);
    if (text && !text->empty()) {
        (FileUtils::instance().*apply)(*text);
    }
}

// What every native init does on its thread before the engine starts or refits.
void prepareOnEngineThread(JNIEnv* env, jstring hostClassName)
{
    if (recordHostClassName(toStdString(env, hostClassName))) {
        registerNatives(env);
    } else {
        rememberHostClass(env, nullptr);
    }
    const std::string language = javaDefaultLanguage(env);
    if (!language.empty() && language != currentLanguage()) {
        PILO_LOGI(kTag, "language %s, from the Java locale", language.c_str());
        setCurrentLanguage(language);
    }
    if (!dynamic_cast<JniAudio*>(AudioEngine::instance().backend())) {
        AudioEngine::instance().setBackend(std::make_unique<JniAudio>(env));
    }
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
    if (!contexts()) {
        contexts() = std::make_unique<Contexts>();
    }
    // The app's files folder, from nativeSetResourcePaths, or none: never a desktop one.
    FileUtils::instance().setWritableFolderRequired(true);
#ifdef __ANDROID__
    installLogcatSink();
#endif
    setHostServices(std::make_unique<JniHostServices>());
    // Drawing goes into the host's GL ES context; sound through our Java audio class,
    // installed at native init.
    HostLifecycle::instance().setBackends({
        [] { return makeGraphicsRenderer(); },
        nullptr,
        [] { return keepGraphicsRenderer(); },
    });
    return kJniVersion;
}

// Where the assets are and where the game may write; called by the host before the
// first native init (an Android host would pass its unpacked assets and files folder).
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeSetResourcePaths(JNIEnv* env, jclass,
                                                                                jstring assets,
                                                                                jstring writable)
{
    if (threaded::gate().hasEngineThread() && !threaded::gate().onEngineThread()) {
        PILO_LOGE(kTag, "resource paths from a thread that is not the engine thread; ignored");
        return;
    }
    setResourcePath(env, assets, "asset folder", &FileUtils::setAssetRoot);
    setResourcePath(env, writable, "writable folder", &FileUtils::setWritablePath);
}

// The promotion service's address, from the app's build configuration: an Android
// process has no environment of its own to take it from.
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeSetPromotionServer(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring address)
{
    const std::optional<std::string> text =
        utf8FromJava(env, address, kMaxAddressChars, "promotion service address");
    if (!text) {
        return; // the line above said why; the address stays as it was
    }
    setPromotionServerAddress(*text);
    if (text->empty()) {
        PILO_LOGI(kTag, "no promotion service address; no banner is asked for");
    } else {
        PILO_LOGI(kTag, "promotion service at %.200s", text->c_str());
    }
}

// The certificates an https service is checked against: on Android the bundle the app
// writes from the platform's store, which the transfer library cannot read itself.
// Empty: the library's default, which on Android trusts nothing.
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeSetPromotionCaFile(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring path)
{
    const std::optional<std::string> text =
        utf8FromJava(env, path, kMaxPathChars, "trusted certificates file");
    if (!text) {
        return; // the line above said why; the setting stays as it was
    }
    setPromotionCaFile(*text);
    if (!text->empty()) {
        PILO_LOGI(kTag, "promotion service certificates from %.200s", text->c_str());
    }
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeInit(JNIEnv* env, jclass, jint width,
                                                                    jint height,
                                                                    jstring hostClassName)
{
    threaded::init(width, height, [&] { prepareOnEngineThread(env, hostClassName); });
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeRender(JNIEnv*, jclass, jfloat dt)
{
    threaded::render(dt);
}

JNIEXPORT jboolean JNICALL Java_com_orvane_pilo_PiloRenderer_nativeWantsFrames(JNIEnv*, jclass)
{
    return threaded::wantsFrames() ? JNI_TRUE : JNI_FALSE;
}

// Phase 0 began, 1 moved, 2 ended, 3 cancelled; position in drawing pixels from the
// top left.
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeTouch(JNIEnv*, jclass, jint phase,
                                                                     jint id, jfloat x, jfloat y)
{
    threaded::touch(int(phase), int(id), x, y);
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeOnPause(JNIEnv*, jclass)
{
    threaded::pause();
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeOnResume(JNIEnv*, jclass)
{
    threaded::resume();
}

// A new surface size while the drawing context stays: only the screens refit.
JNIEXPORT void JNICALL Java_com_orvane_pilo_PiloRenderer_nativeResize(JNIEnv*, jclass, jint width,
                                                                      jint height)
{
    threaded::resize(int(width), int(height));
}

// True when the game takes the Back button; false leaves it to the host.
JNIEXPORT jboolean JNICALL Java_com_orvane_pilo_PiloRenderer_nativeBackPressed(JNIEnv*, jclass)
{
    return threaded::backPressed() ? JNI_TRUE : JNI_FALSE;
}

} // extern "C"

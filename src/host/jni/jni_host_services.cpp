#include "host/jni/jni_host_services.h"

#include "common/local_scores.h"
#include "engine/log.h"
#include "engine/resources/settings_store.h"
#include "host/host_class_name.h"
#include "host/jni/java_vm.h"

#include <mutex>
#include <utility>

namespace pilo::jni {
namespace {

constexpr jchar kReplacement = 0xFFFD;

std::mutex& hostClassMutex()
{
    static std::mutex m;
    return m;
}

jclass& rememberedHostClass()
{
    static jclass cls = nullptr;
    return cls;
}

// A local reference of its own: a native init inside the host call may replace the
// global one.
jclass hostClassFor(JNIEnv* e)
{
    const std::lock_guard lock(hostClassMutex());
    const jclass cls = rememberedHostClass();
    return cls ? static_cast<jclass>(e->NewLocalRef(cls)) : nullptr;
}

// One host call: take the class native init found, look the method up, make an
// instance, let `invoke` call it, and leave no exception pending.
template <class Fn> void callHost(const char* method, const char* signature, Fn&& invoke)
{
    if (!javaVm()) {
        return;
    }
    // A copy: the host method may itself run native init, which records a new name.
    const std::string name = hostClassName();
    if (name.empty()) {
        return;
    }
    ThreadEnv env;
    if (!env) {
        return;
    }
    JNIEnv* e = env.get();
    const std::string context = name + "." + method;
    LocalRef<jclass> cls(e, hostClassFor(e));
    if (!cls) {
        PILO_LOGE("jni", "host class %s not found", name.c_str());
        return;
    }
    jmethodID id = e->GetMethodID(cls.get(), method, signature);
    if (!id) {
        clearJavaException(e, context.c_str());
        PILO_LOGE("jni", "host method %s %s not found", context.c_str(), signature);
        return;
    }
    // The host's methods must not rely on instance state: no constructor runs.
    LocalRef<jobject> host(e, e->AllocObject(cls.get()));
    if (!host) {
        clearJavaException(e, context.c_str());
        PILO_LOGE("jni", "cannot make an instance of %s", name.c_str());
        return;
    }
    std::forward<Fn>(invoke)(e, host.get(), id);
    clearJavaException(e, context.c_str());
}

} // namespace

void rememberHostClass(JNIEnv* env, jclass cls)
{
    const jclass global = cls ? static_cast<jclass>(env->NewGlobalRef(cls)) : nullptr;
    const std::lock_guard lock(hostClassMutex());
    if (rememberedHostClass()) {
        env->DeleteGlobalRef(rememberedHostClass());
    }
    rememberedHostClass() = global;
}

std::vector<jchar> utf8ToUtf16(const std::string& utf8)
{
    std::vector<jchar> out;
    // One unit per byte is the upper bound: ASCII gives one for one, a four-byte sequence gives
    // two, a malformed run gives one.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so these,
        // like stray continuation bytes, keep len at 0.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07, min = 0x10000;
        }
        size_t k = 1;
        while (len && k < len && i + k < n && (s[i + k] & 0xC0) == 0x80) {
            // E2 82 AC: cp starts at 0x2, becomes 0x82, then 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
            ++k;
        }
        // `min` catches overlong forms: E0 80 80 decodes to 0, below 0x800, and becomes one
        // U+FFFD. In E2 82 41 the run stops at k = 2, so the 41 is still read as a letter.
        if (!len || k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += k; // the lead byte and the continuation bytes read so far
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the high part 0x3D gives D83D, the low part 0x200 gives DE00.
            cp -= 0x10000;
            out.push_back(jchar(0xD800 + (cp >> 10)));
            out.push_back(jchar(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(jchar(cp));
        }
        i += len;
    }
    return out;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8)
{
    const std::vector<jchar> units = utf8ToUtf16(utf8);
    // NewString takes a count, so no terminator is needed and a zero unit inside the text
    // survives.
    return env->NewString(units.data(), jsize(units.size()));
}

void JniHostServices::showAds(int64_t handle)
{
    callHost("kinoShowAds", "(J)V", [handle](JNIEnv* e, jobject host, jmethodID id) {
        // The call is variadic: nothing converts the argument to the J in the signature, so the
        // cast must.
        e->CallVoidMethod(host, id, jlong(handle));
    });
}

void JniHostServices::funcType(const std::string& type, const std::string& value)
{
    callHost("kinoEventType", "(Ljava/lang/String;Ljava/lang/String;)V",
             [&](JNIEnv* e, jobject host, jmethodID id) {
                 LocalRef<jstring> t(e, newJavaString(e, type));
                 LocalRef<jstring> v(e, newJavaString(e, value));
                 if (!t || !v) {
                     return; // out of memory: the pending exception is cleared by the caller
                 }
                 e->CallVoidMethod(host, id, t.get(), v.get());
             });
}

void JniHostServices::showNews()
{
    callHost("showNews", "()V",
             [](JNIEnv* e, jobject host, jmethodID id) { e->CallVoidMethod(host, id); });
}

void JniHostServices::showRanking(int board)
{
    callHost("showRanking", "(I)V", [board](JNIEnv* e, jobject host, jmethodID id) {
        e->CallVoidMethod(host, id, jint(board));
    });
}

void JniHostServices::setRanking(int board, int score)
{
    // Without a leaderboard the game's own best scores are what HIGH SCORE shows.
    if (board == 0 && !hasLeaderboard()) {
        local_scores::record(SettingsStore::instance(), score, local_scores::today());
    }
    callHost("setRanking", "(II)V", [board, score](JNIEnv* e, jobject host, jmethodID id) {
        e->CallVoidMethod(host, id, jint(board), jint(score));
    });
}

std::string JniHostServices::className() const
{
    return hostClassName();
}

bool JniHostServices::hasLeaderboard() const
{
    if (!javaVm() || hostClassName().empty()) {
        return true;
    }
    ThreadEnv env;
    if (!env) {
        return true;
    }
    JNIEnv* e = env.get();
    LocalRef<jclass> cls(e, hostClassFor(e));
    if (!cls) {
        return true;
    }
    const jmethodID id = e->GetStaticMethodID(cls.get(), "hasLeaderboard", "()Z");
    if (!id) {
        e->ExceptionClear(); // no such method: a host from before the choice
        return true;
    }
    const jboolean has = e->CallStaticBooleanMethod(cls.get(), id);
    if (clearJavaException(e, "hasLeaderboard")) {
        return true;
    }
    return has == JNI_TRUE;
}

} // namespace pilo::jni

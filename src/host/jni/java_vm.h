#pragma once

#include <jni.h>

namespace pilo::jni {

// The JNI version the library asks for and reports (1.4, the value 65540).
inline constexpr jint kJniVersion = JNI_VERSION_1_4;

void recordJavaVm(JavaVM* vm);
JavaVM* javaVm();

// The calling thread's JNI environment. A thread that was not attached is attached for
// the lifetime of this object and detached again afterwards.
class ThreadEnv {
public:
    ThreadEnv();
    ~ThreadEnv();
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }
    JNIEnv* operator->() const { return env_; }
    explicit operator bool() const { return env_ != nullptr; }

private:
    JNIEnv* env_ = nullptr;
    bool attachedHere_ = false;
};

// A local reference deleted when it goes out of scope.
template <class T> class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef()
    {
        if (ref_) {
            env_->DeleteLocalRef(ref_);
        }
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// Clears a pending Java exception and logs it with `context`; true when there was one.
// Nothing may be left pending: the next JNI call, or the return to Java, would fail.
bool clearJavaException(JNIEnv* env, const char* context);

} // namespace pilo::jni

// Test-only native helper for the Java host: makes a GL ES context current on the
// calling Java thread, as GLSurfaceView does on its render thread, and reads back
// what the library drew into it.
#include "engine/backend/gles/egl_offscreen_context.h"

#include <jni.h>
#include <memory>

namespace {

std::unique_ptr<pilo::EglOffscreenContext>& current()
{
    static std::unique_ptr<pilo::EglOffscreenContext> context;
    return context;
}

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_orvane_pilo_test_EglTestContext_nativeCreate(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height)
{
    current() = pilo::EglOffscreenContext::create(width, height);
    return current() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_orvane_pilo_test_EglTestContext_nativeDestroy(JNIEnv*, jclass)
{
    current().reset();
}

JNIEXPORT jbyteArray JNICALL Java_com_orvane_pilo_test_EglTestContext_nativeReadPixels(JNIEnv* env,
                                                                                       jclass)
{
    if (!current()) {
        return nullptr;
    }
    const auto pixels = current()->readPixels();
    jbyteArray out = env->NewByteArray(jsize(pixels.size()));
    if (out) {
        env->SetByteArrayRegion(out, 0, jsize(pixels.size()),
                                reinterpret_cast<const jbyte*>(pixels.data()));
    }
    return out;
}

} // extern "C"

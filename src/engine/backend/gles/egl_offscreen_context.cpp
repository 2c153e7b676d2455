/*
 * Opens an EGL display that needs no window system, makes a GL ES 2 context with a pbuffer on it,
 * and reads that pbuffer back as pixels. A successful create leaves the new context current on the
 * calling thread, and readPixels reads from the current context, so another context made current
 * in between calls for makeCurrent first. The handles start at EGL's "none" values, which is how
 * the destructor knows what there is to destroy.
 */
#include "engine/backend/gles/egl_offscreen_context.h"

#include "engine/log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <algorithm>
#include <cstring>

namespace pilo {
namespace {

constexpr const char* kTag = "egl";

EGLDisplay surfacelessDisplay()
{
    // Asked without a display, this yields the client extensions, or null where EGL does not
    // support such a query; strstr must not see that null.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        PILO_LOGE(kTag, "EGL has no surfaceless platform");
        return EGL_NO_DISPLAY;
    }
    // An extension function need not be exported by the library, so its address is fetched at run
    // time.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        PILO_LOGE(kTag, "EGL cannot open a platform display");
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace

struct EglOffscreenContext::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

EglOffscreenContext::EglOffscreenContext(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles))
{
}

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        PILO_LOGE(kTag, "bad pbuffer size %dx%d", width, height);
        return nullptr;
    }
    auto h = std::make_unique<Handles>();
    h->display = surfacelessDisplay();
    if (h->display == EGL_NO_DISPLAY || !eglInitialize(h->display, nullptr, nullptr)) {
        PILO_LOGE(kTag, "no EGL display for off-screen drawing (0x%04x)", unsigned(eglGetError()));
        return nullptr;
    }
    // From here the object owns the handles, so each failure return below runs the destructor,
    // which destroys whatever had been made by then.
    std::unique_ptr<EglOffscreenContext> result(new EglOffscreenContext(std::move(h)));
    Handles& hs = *result->handles_;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The call can succeed with no matching config, so the count is checked too. The sizes of 8
    // are minimums, not exact demands.
    if (!eglChooseConfig(hs.display, configAttributes, &config, 1, &found) || found < 1) {
        PILO_LOGE(kTag, "no RGBA8 pbuffer config for GL ES 2");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    hs.surface = eglCreatePbufferSurface(hs.display, config, surfaceAttributes);
    // The bound API decides which kind of context eglCreateContext makes, so this comes before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        PILO_LOGE(kTag, "EGL has no GL ES");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    hs.context = eglCreateContext(hs.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (hs.surface == EGL_NO_SURFACE || hs.context == EGL_NO_CONTEXT) {
        PILO_LOGE(kTag, "cannot make a %dx%d GL ES 2 pbuffer context (0x%04x)", width, height,
                  unsigned(eglGetError()));
        return nullptr;
    }
    if (!result->makeCurrent()) {
        return nullptr;
    }
    result->width_ = width;
    result->height_ = height;
    return result;
}

EglOffscreenContext::~EglOffscreenContext()
{
    Handles& h = *handles_;
    if (h.display == EGL_NO_DISPLAY) {
        return;
    }
    // A context that is still current is only marked for deletion, so it is let go first; a
    // different context current on this thread is left alone. If this object never got a context
    // and none is current, the test also holds, and releaseCurrent then finds no display and does
    // nothing.
    if (eglGetCurrentContext() == h.context) {
        releaseCurrent();
    }
    if (h.context != EGL_NO_CONTEXT) {
        eglDestroyContext(h.display, h.context);
    }
    if (h.surface != EGL_NO_SURFACE) {
        eglDestroySurface(h.display, h.surface);
    }
    // The display is shared by every context of the process; it stays initialised.
}

bool EglOffscreenContext::makeCurrent()
{
    Handles& h = *handles_;
    if (!eglMakeCurrent(h.display, h.surface, h.surface, h.context)) {
        PILO_LOGE(kTag, "cannot make the GL ES context current (0x%04x)", unsigned(eglGetError()));
        return false;
    }
    return true;
}

std::vector<uint8_t> EglOffscreenContext::readPixels() const
{
    const size_t row = size_t(width_) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(height_));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // An RGBA row is a multiple of 4 bytes, so this alignment adds no padding and the rows lie
    // exactly row bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> pixels(bottomUp.size());
    // GL delivers the bottom row first. With a height of 3, output row 0 comes from row 2, row 1
    // from row 1 and row 2 from row 0.
    for (int y = 0; y < height_; ++y) {
        std::copy_n(bottomUp.data() + row * size_t(height_ - 1 - y), row,
                    pixels.data() + row * size_t(y));
    }
    return pixels;
}

void EglOffscreenContext::releaseCurrent()
{
    // Works from the thread's current display, so it needs no object and releases whichever
    // context is current.
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

} // namespace pilo

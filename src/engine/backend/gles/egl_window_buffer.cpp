/*
 * Picks, for the surface current on the calling thread, the way its old contents can be reused,
 * and then answers per-frame questions about it. forCurrentSurface() settles the kind, trying
 * buffer age first and a preserved buffer second. The display and surface it stores are what age()
 * and size() query later. With no current display or surface, the result stays Undefined and age()
 * gives 0.
 */
#include "engine/backend/gles/egl_window_buffer.h"

#include "engine/log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>

namespace pilo {
namespace {

constexpr const char* kTag = "egl";

bool hasExtension(EGLDisplay display, const char* name)
{
    const char* all = eglQueryString(display, EGL_EXTENSIONS);
    if (!all) {
        return false;
    }
    const size_t n = std::strlen(name);
    // Matches whole names only: "EGL_EXT_buffer_age" inside a longer "EGL_EXT_buffer_age2" is
    // passed over, because a '2' follows it. Testing at == all first keeps at[-1] from reading
    // before the string.
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + n, name)) {
        if ((at == all || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) {
            return true;
        }
    }
    return false;
}

} // namespace

EglWindowBuffer EglWindowBuffer::forCurrentSurface()
{
    EglWindowBuffer b;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) {
        return b;
    }
    b.display_ = display;
    b.surface_ = surface;
    // Both name the same query (EGL_BUFFER_AGE_KHR is EGL_BUFFER_AGE_EXT).
    if (hasExtension(display, "EGL_EXT_buffer_age") ||
        hasExtension(display, "EGL_KHR_partial_update")) {
        b.kind_ = Kind::Aged;
        PILO_LOGI(kTag, "the window's buffers tell their age: frames redraw what changed");
        return b;
    }
    EGLint configId = 0, found = 0, surfaceType = 0;
    EGLConfig config = nullptr;
    // A surface reports its config only as an ID, so the handle is looked up by that ID; if either
    // call fails, found stays 0 and preserving is not tried.
    if (eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId)) {
        const EGLint attributes[] = {EGL_CONFIG_ID, configId, EGL_NONE};
        if (!eglChooseConfig(display, attributes, &config, 1, &found)) {
            found = 0;
        }
    }
    if (found == 1 && eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surfaceType) &&
        (surfaceType & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
        eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        b.kind_ = Kind::Preserved;
        PILO_LOGI(kTag, "the window keeps its buffer between frames: frames redraw what changed");
        return b;
    }
    // eglGetError() clears the error it returns, so a failed probe leaves none for later callers.
    while (eglGetError() != EGL_SUCCESS) {
    }
    return b;
}

int EglWindowBuffer::age() const
{
    switch (kind_) {
    case Kind::Preserved:
        return 1;
    case Kind::Aged: {
        EGLint age = 0;
        // A failed query counts as age 0, unknown contents, which makes the frame redraw whole.
        if (!eglQuerySurface(display_, surface_, EGL_BUFFER_AGE_EXT, &age) || age < 0) {
            return 0;
        }
        return age;
    }
    case Kind::Undefined:
        break;
    }
    return 0;
}

void EglWindowBuffer::size(int& width, int& height) const
{
    EGLint w = 0, h = 0;
    // Both sides are read before either is written, so on failure the caller keeps its own pair.
    if (display_ && eglQuerySurface(display_, surface_, EGL_WIDTH, &w) &&
        eglQuerySurface(display_, surface_, EGL_HEIGHT, &h)) {
        width = w;
        height = h;
    }
}

} // namespace pilo

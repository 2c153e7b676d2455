#include "desktop_graphics.h"

#include "engine/backend/gles/egl_offscreen_context.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/log.h"
#include "engine/resources/image.h"

#include <SDL.h>
#include <cstring>
#include <filesystem>

namespace pilo::desktop {
namespace {

constexpr const char* kTag = "desktop";

} // namespace

// Looks for a render node, such as renderD128; an entry like card0 does not count. If the folder
// cannot be opened, the error code takes the failure, the loop has nothing to visit and the answer
// is false.
bool hasGraphicsDevice(const std::filesystem::path& deviceFolder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, ec)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

RendererKind windowRenderer(RendererKind asked, bool graphicsDevice)
{
    // Only Auto depends on the machine. A renderer asked for by name is kept even without a
    // graphics device.
    if (asked != RendererKind::Auto) {
        return asked;
    }
    return graphicsDevice ? RendererKind::Gles : RendererKind::Sdl;
}

std::unique_ptr<DesktopGraphics> DesktopGraphics::createHeadless(RendererKind kind, int width,
                                                                 int height)
{
    std::unique_ptr<DesktopGraphics> g(new DesktopGraphics());
    g->width_ = width;
    g->height_ = height;
    // Auto tries GL ES here as well, without looking for a device first. When no context can be
    // made, egl_ stays null and the object is still returned, set to SDL.
    if (kind != RendererKind::Sdl) {
        g->egl_ = EglOffscreenContext::create(width, height);
        if (g->egl_) {
            g->kind_ = RendererKind::Gles;
            return g;
        }
        PILO_LOGW(kTag, "no GL ES context without a display; drawing with SDL's software "
                        "renderer");
    }
    g->kind_ = RendererKind::Sdl;
    return g;
}

std::unique_ptr<DesktopGraphics> DesktopGraphics::createWindow(RendererKind kind, int width,
                                                               int height, std::string& error)
{
    std::unique_ptr<DesktopGraphics> g(new DesktopGraphics());
    const bool device = hasGraphicsDevice("/dev/dri");
    kind = windowRenderer(kind, device);
    if (kind == RendererKind::Sdl) {
        if (!device) {
            PILO_LOGI(kTag, "no graphics device: drawing in software (--renderer gles for GL)");
        }
        // SDL would draw the window's pixels through GL otherwise, loading the whole
        // GL stack for a plain copy.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g->window_ = SDL_CreateWindow("Pilo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE);
        if (!g->window_) {
            error = SDL_GetError();
            return nullptr;
        }
        SDL_GetWindowSize(g->window_, &g->width_, &g->height_);
        g->kind_ = RendererKind::Sdl;
        g->software_ = true;
        return g;
    }
    // Both SDL's GL renderer and ours need a GL window; asking for one at once spares
    // SDL destroying the first window and mapping a second.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
    const auto openGlWindow = [&] {
        // Asked each time: SDL's video starting anew forgets them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        g->window_ = SDL_CreateWindow("Pilo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        g->glContext_ = g->window_ ? SDL_GL_CreateContext(g->window_) : nullptr;
    };
    // EGL rather than GLX on X11: only an EGL surface can say what its back buffer holds
    // after a swap, which lets a frame redraw only what changed on the window itself.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    openGlWindow();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!g->glContext_ && driver && std::strcmp(driver, "x11") == 0) {
        PILO_LOGI(kTag, "no EGL context for the window (%s); trying GLX", SDL_GetError());
        if (g->window_) {
            SDL_DestroyWindow(g->window_);
            g->window_ = nullptr;
        }
        // SDL keeps to EGL once it has been asked for: its video starts anew for GLX.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            openGlWindow();
        }
    }
    if (!g->window_) {
        // No GL for windows at all: a plain window for SDL's own renderer.
        g->window_ = SDL_CreateWindow("Pilo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags & ~Uint32(SDL_WINDOW_OPENGL));
    }
    if (!g->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GetWindowSize(g->window_, &g->width_, &g->height_);
    g->kind_ = RendererKind::Sdl;
    if (g->glContext_) {
        // vsync paces the frames; where it is refused the frame loop's sleep does.
        SDL_GL_SetSwapInterval(1);
        g->kind_ = RendererKind::Gles;
    } else {
        PILO_LOGW(kTag, "no GL ES 2 context for the window (%s); drawing with SDL's renderer",
                  SDL_GetError());
    }
    return g;
}

DesktopGraphics::~DesktopGraphics()
{
    egl_.reset();
    if (glContext_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

std::unique_ptr<Renderer> DesktopGraphics::makeRenderer(bool keepPixels)
{
    if (kind_ == RendererKind::Gles) {
        GlesRenderer::Options options;
        options.keepFramePixels = keepPixels;
        if (egl_) {
            egl_->makeCurrent();
            options.ownFrameTarget = true;
        } else {
            SDL_Window* win = window_;
            SDL_GL_MakeCurrent(win, static_cast<SDL_GLContext>(glContext_));
            options.present = [win] { SDL_GL_SwapWindow(win); };
            windowBuffer_ = EglWindowBuffer::forCurrentSurface();
            if (windowBuffer_.kind() != EglWindowBuffer::Kind::Undefined) {
                const EglWindowBuffer* buffer = &windowBuffer_;
                options.backBufferAge = [buffer] { return buffer->age(); };
                // The surface's own size: it may be ahead of the window's resize event, and
                // a buffer of a new size holds nothing to build on.
                options.drawableSize = [buffer](int& w, int& h) { buffer->size(w, h); };
            } else {
                options.drawableSize = [win](int& w, int& h) {
                    SDL_GL_GetDrawableSize(win, &w, &h);
                };
                // The window's back buffer is undefined after a swap; a kept copy lets a
                // frame redraw only what changed.
                options.keepsFrame = true;
            }
        }
        if (auto r = GlesRenderer::create(std::move(options))) {
            return r;
        }
        PILO_LOGW(kTag, "GL ES cannot draw here; drawing with SDL's renderer");
        kind_ = RendererKind::Sdl;
        egl_.reset();
        if (glContext_) {
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
            glContext_ = nullptr;
        }
    }
    return makeSdlRenderer(keepPixels);
}

std::unique_ptr<Renderer> DesktopGraphics::makeSdlRenderer(bool keepPixels)
{
    if (!window_) {
        return SdlRenderer::createOffscreen(width_, height_);
    }
    // A null result is passed back to the caller as it is.
    auto r = SdlRenderer::createForWindow(window_, software_);
    if (r) {
        r->setKeepFramePixels(keepPixels);
    }
    return r;
}

bool saveFrame(Renderer& renderer, const std::string& path)
{
    int w = 0, h = 0;
    const auto pixels = renderer.readFramePixels(w, h);
    // readFramePixels() fills in the size along with the pixels. Without both there is nothing to
    // write, and savePng() is not called.
    if (pixels.empty() || w <= 0 || h <= 0) {
        PILO_LOGE(kTag, "no finished frame to save as %s", path.c_str());
        return false;
    }
    return savePng(path, pixels.data(), w, h);
}

} // namespace pilo::desktop

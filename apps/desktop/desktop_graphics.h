#pragma once

#include "engine/backend/gles/egl_window_buffer.h"
#include "options.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;

namespace pilo {
class EglOffscreenContext;
class Renderer;
} // namespace pilo

namespace pilo::desktop {

// Where the desktop program draws and what with: the one window and its GL ES context
// (or SDL's renderer on it), or, headless, EGL without a display (or SDL's software
// surface). Owns the window and the contexts; the renderer it makes is the director's.
class DesktopGraphics {
public:
    // GL ES on EGL's surfaceless platform; SDL's software surface for RendererKind::Sdl
    // or when EGL has no context to give (one log line).
    static std::unique_ptr<DesktopGraphics> createHeadless(RendererKind kind, int width,
                                                           int height);
    // One window: for GL ES made ready for GL from the start so no renderer has to remake
    // it; for software a plain one.
    // Null (with the reason in `error`) when no window can be opened. Full screen is
    // FullScreen's: a window made full screen here could not be sized by hand where no
    // window manager does it.
    static std::unique_ptr<DesktopGraphics> createWindow(RendererKind kind, int width, int height,
                                                         std::string& error);
    ~DesktopGraphics();
    DesktopGraphics(const DesktopGraphics&) = delete;
    DesktopGraphics& operator=(const DesktopGraphics&) = delete;

    SDL_Window* window() const { return window_; }
    // What the renderers it makes draw with, after any fall-back.
    RendererKind kind() const { return kind_; }

    // A renderer for the current window or context; keepPixels reads every frame back
    // so that screenshots can be written. Falls back to SDL's renderer (one log line)
    // when GL ES cannot draw.
    std::unique_ptr<Renderer> makeRenderer(bool keepPixels);

private:
    DesktopGraphics() = default;
    std::unique_ptr<Renderer> makeSdlRenderer(bool keepPixels);

    RendererKind kind_ = RendererKind::Sdl;
    int width_ = 0, height_ = 0;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr; // SDL_GLContext
    bool software_ = false;     // a plain window that SDL's software renderer draws on
    std::unique_ptr<EglOffscreenContext> egl_;
    EglWindowBuffer windowBuffer_; // what the window's surface keeps after a swap
};

// Whether the folder holds a render node (renderD*): a graphics device GL can draw with.
bool hasGraphicsDevice(const std::filesystem::path& deviceFolder);
// What a window draws with: what was asked, or for Auto GL ES with a graphics device
// and SDL's software renderer without one (GL there would be a software rasterizer too,
// with its own threads and far more memory).
RendererKind windowRenderer(RendererKind asked, bool graphicsDevice);

// Writes the renderer's last frame as PNG; false (and a log line) when there is none.
bool saveFrame(Renderer& renderer, const std::string& path);

} // namespace pilo::desktop

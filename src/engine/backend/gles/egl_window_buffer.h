#pragma once

namespace pilo {

// What the window surface that EGL has current on this thread still holds after a swap,
// so that a frame can redraw only what changed on the window itself instead of in a kept
// copy of its own. Desktop windows only; a context made another way (GLX) has none.
class EglWindowBuffer {
public:
    enum class Kind {
        Undefined, // nothing known after a swap: the renderer keeps its own copy
        Aged,      // the driver tells how many swaps old the back buffer is (buffer age)
        Preserved, // the back buffer keeps the frame presented last (EGL_BUFFER_PRESERVED)
    };

    // For EGL's current draw surface. Buffer age is taken where it is offered: a driver
    // that has it swaps with no copy, where keeping a buffer preserved may cost it one.
    // Otherwise the surface is set to keep its buffer where its config allows that.
    static EglWindowBuffer forCurrentSurface();

    Kind kind() const { return kind_; }
    // Before a frame's first drawing: how many swaps ago the frame in the back buffer was
    // presented (1 for the last one), 0 when it holds nothing known (a new buffer).
    int age() const;
    // The surface's size in pixels, as the window system has it now (it may be ahead of
    // the window's resize event).
    void size(int& width, int& height) const;

private:
    Kind kind_ = Kind::Undefined;
    void* display_ = nullptr; // EGLDisplay
    void* surface_ = nullptr; // EGLSurface
};

} // namespace pilo

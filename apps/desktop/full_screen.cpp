/*
 * Takes the window into full screen and back, through SDL or by resizing it by hand. set() chooses
 * on the way in by asking hasWindowManager, and byHand_ keeps the choice, so the way out undoes
 * what was done even if a window manager has come or gone since. The saved place and size are used
 * by the by-hand way back alone.
 */
#include "full_screen.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef PILO_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace pilo::desktop {

bool FullScreen::hasWindowManager(SDL_Window* window)
{
#ifdef PILO_HAVE_X11
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true; // not X: the platform's own full screen is trusted
    }
    Display* display = info.info.x11.display;
    // A conforming window manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &after, &data);
    // A missing property also returns Success, with type None, so the type and count are tested
    // too.
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (data) {
        XFree(data);
    }
    return found;
#else
    (void)window;
    return true;
#endif
}

void FullScreen::set(bool on)
{
    if (!window_ || on == on_) {
        return;
    }
    if (on) {
        SDL_GetWindowPosition(window_, &savedX_, &savedY_);
        SDL_GetWindowSize(window_, &savedW_, &savedH_);
        byHand_ = !hasWindowManager(window_);
        if (byHand_) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) {
                PILO_LOGE("desktop", "no display bounds for full screen: %s", SDL_GetError());
                // on_ stays false, so a later call can try again.
                return;
            }
            PILO_LOGI("desktop", "no window manager: full screen by hand, %dx%d", bounds.w,
                      bounds.h);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            SDL_PumpEvents();
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else if (byHand_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, savedW_, savedH_);
        SDL_SetWindowPosition(window_, savedX_, savedY_);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    on_ = on;
}

} // namespace pilo::desktop

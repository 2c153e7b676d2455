#pragma once

struct SDL_Window;

namespace pilo::desktop {

// Full screen that holds with and without a window manager. With one, SDL's desktop
// full screen asks it to cover the display. Without one (a bare X server) nobody
// answers that request and the window kept its size while the game laid itself out for
// the whole display; there the window is made borderless and placed over the display
// by hand, and given back its place on the way out.
class FullScreen {
public:
    explicit FullScreen(SDL_Window* window) : window_(window) {}
    void set(bool on);
    void toggle() { set(!on_); }
    bool isOn() const { return on_; }

private:
    static bool hasWindowManager(SDL_Window* window);

    SDL_Window* window_;
    bool on_ = false;
    bool byHand_ = false;
    int savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0;
};

} // namespace pilo::desktop

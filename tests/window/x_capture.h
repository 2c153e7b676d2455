#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pilo::window_test {

// RGBA, top row first, alpha 255.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A client of the X server that reads a window's pixels as the server holds them
// (XGetImage), not as the program says it drew them.
class XCapture {
public:
    explicit XCapture(const std::string& display);
    ~XCapture();
    XCapture(const XCapture&) = delete;
    XCapture& operator=(const XCapture&) = delete;

    bool connected() const { return dpy_ != nullptr; }
    // The first mapped window with this title.
    bool grab(const std::string& windowTitle, Picture& out, std::string& error);
    // Asks the server to resize it, as a window manager or a player's drag would.
    bool resize(const std::string& windowTitle, int width, int height, std::string& error);

private:
    void* dpy_ = nullptr; // Display*
};

} // namespace pilo::window_test

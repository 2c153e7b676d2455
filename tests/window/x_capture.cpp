/*
 * Finds a window by its title in the server's window tree and either copies its pixels into an
 * RGBA picture or asks for a new size. Both operations look the window up afresh on each call, so
 * no window id is kept between them. The one thing held is the display connection, opened in the
 * constructor and closed in the destructor; without it both return false with an error text.
 */
#include "x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>
#include <functional>

namespace pilo::window_test {
namespace {

// Gives an empty string for a window without a name. The text is copied because Xlib's own buffer
// has to go back through XFree.
std::string windowName(Display* dpy, Window w)
{
    char* name = nullptr;
    std::string out;
    if (XFetchName(dpy, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

// Depth first: the first mapped window with this name under `from`.
Window findNamed(Display* dpy, Window from, const std::string& name)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, from, &root, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    // All children of one level are tested before any is entered, so a direct child wins over a
    // deeper match. IsViewable also demands that the ancestors are mapped.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
            windowName(dpy, children[i]) == name) {
            found = children[i];
        }
    }
    for (unsigned i = 0; i < count && !found; ++i) {
        found = findNamed(dpy, children[i], name);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

// Counts the zero bits below the mask: 0xff0000 gives 16. The test for a zero mask keeps the loop
// from running for ever.
int shiftOf(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

} // namespace

XCapture::XCapture(const std::string& display)
{
    dpy_ = XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

XCapture::~XCapture()
{
    if (dpy_) {
        XCloseDisplay(static_cast<Display*>(dpy_));
    }
}

bool XCapture::grab(const std::string& windowTitle, Picture& out, std::string& error)
{
    auto* dpy = static_cast<Display*>(dpy_);
    if (!dpy) {
        error = "no X display";
        return false;
    }
    XSync(dpy, False);
    const Window w = findNamed(dpy, DefaultRootWindow(dpy), windowTitle);
    if (!w) {
        error = "no mapped window named " + windowTitle;
        return false;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) {
        error = "window attributes unreadable";
        return false;
    }
    // The window must lie wholly on the screen, or the server answers XGetImage with a BadMatch
    // error.
    XImage* image =
        XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) {
        error = "XGetImage failed";
        return false;
    }
    out.width = a.width;
    out.height = a.height;
    out.rgba.resize(size_t(a.width) * size_t(a.height) * 4);
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask),
              bs = shiftOf(image->blue_mask);
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < a.height; ++y) {
        // Rows are stepped by bytes_per_line, since they may be padded beyond the pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(
            image->data + size_t(y) * size_t(image->bytes_per_line));
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = direct ? row[x] : XGetPixel(image, x, y);
            uint8_t* o = &out.rgba[(size_t(y) * size_t(a.width) + size_t(x)) * 4];
            // Channels are taken as 8 bits wide and not scaled: with masks 0xff0000, 0xff00 and
            // 0xff, pixel 0x336699 gives 0x33, 0x66, 0x99.
            o[0] = uint8_t((p & image->red_mask) >> rs);
            o[1] = uint8_t((p & image->green_mask) >> gs);
            o[2] = uint8_t((p & image->blue_mask) >> bs);
            o[3] = 255;
        }
    }
    XDestroyImage(image);
    return true;
}

bool XCapture::resize(const std::string& windowTitle, int width, int height, std::string& error)
{
    auto* dpy = static_cast<Display*>(dpy_);
    if (!dpy) {
        error = "no X display";
        return false;
    }
    const Window w = findNamed(dpy, DefaultRootWindow(dpy), windowTitle);
    if (!w) {
        error = "no mapped window named " + windowTitle;
        return false;
    }
    XResizeWindow(dpy, w, unsigned(width), unsigned(height));
    // Sends the queued request and waits until the server has handled it; the program may still
    // have to redraw.
    XSync(dpy, False);
    return true;
}

} // namespace pilo::window_test

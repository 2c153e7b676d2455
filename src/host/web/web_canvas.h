#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pilo {
class Renderer;
}

namespace pilo::web {

// The page's canvas and its WebGL 1 context. The drawing buffer has the canvas's size
// on the page times the device pixel ratio, so that a picture is drawn at the screen's
// own resolution; the game sees that size as its window (in points and in pixels, as on
// a phone).
class WebCanvas {
public:
    // Null, with the reason in `error`, when the browser gives no WebGL context.
    static std::unique_ptr<WebCanvas> create(std::string& error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Sizes the drawing buffer to the canvas's place on the page; true when it changed.
    bool fitToPage();
    // Gives the canvas a fixed place of width x height drawing-buffer pixels on the page
    // (a script's resize) instead of the whole window.
    void setPageSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Drawing-buffer pixels per CSS pixel across and down (page events come in CSS pixels).
    double scaleX() const;
    double scaleY() const;

    // The GL ES renderer on this context (frames are read back only for a screenshot).
    std::unique_ptr<Renderer> makeRenderer();

    // The browser took the context away (or gave it back): `lost` runs first, `restored`
    // when it may draw again, after which a new renderer is wanted.
    void onContextChange(std::function<void()> lost, std::function<void()> restored);

private:
    WebCanvas() = default;
    int context_ = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int width_ = 0, height_ = 0;
    double cssWidth_ = 0, cssHeight_ = 0;
    std::function<void()> lost_, restored_;
};

} // namespace pilo::web

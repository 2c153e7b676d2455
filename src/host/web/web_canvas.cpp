/*
 * Creates a WebGL 1 context on the page's canvas, sizes its drawing buffer in device pixels and
 * lends the context to a GL ES renderer. create() makes the context current and measures the
 * canvas before returning, so the sizes are at least 1 by 1 when makeRenderer() runs. After that,
 * fitToPage() alone refreshes the stored sizes, which the renderer's size callback and the scale
 * methods read.
 */
#include "host/web/web_canvas.h"

#include "engine/backend/gles/gles_renderer.h"
#include "engine/log.h"

#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace pilo::web {
namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(void, pilo_canvas_set_css_size, (double width, double height), {
    var style = Module["canvas"].style;
    style.right = "auto";
    style.bottom = "auto";
    style.width = width + "px";
    style.height = height + "px";
});
// clang-format on

} // namespace

std::unique_ptr<WebCanvas> WebCanvas::create(std::string& error)
{
    EmscriptenWebGLContextAttributes attributes;
    // This fills in every attribute, so it has to come before the assignments below or it would
    // overwrite them.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    // The frame stays on the canvas until the next one is drawn; frames in which nothing
    // changed draw nothing, and the page shows the last one.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    // Valid handles are positive; zero and negative values are failures.
    if (context <= 0) {
        error = "the browser gives no WebGL context";
        return nullptr;
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->context_ = int(context);
    emscripten_webgl_make_context_current(context);
    canvas->fitToPage();
    return canvas;
}

WebCanvas::~WebCanvas()
{
    // Both handlers were registered with this object as their user data, so they are removed
    // before it goes away; an event arriving later would reach freed memory.
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    if (context_ > 0) {
        emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    }
}

bool WebCanvas::fitToPage()
{
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Rounds to the nearest pixel: 100.5 CSS pixels at a ratio of 1.5 are 150.75, so 151. A canvas
    // with no size on the page still gets 1 pixel, never 0.
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    // Stored before the early return because the CSS size can change while the pixel size does
    // not: 800 at ratio 1 and 400 at ratio 2 both give 800 pixels, but scaleX() goes from 1 to 2.
    cssWidth_ = cssWidth;
    cssHeight_ = cssHeight;
    if (width == width_ && height == height_) {
        return false;
    }
    width_ = width;
    height_ = height;
    // Setting a canvas's size clears it even when the numbers are the same, which is why an
    // unchanged size returns above.
    emscripten_set_canvas_element_size(kCanvas, width, height);
    return true;
}

void WebCanvas::setPageSize(int width, int height)
{
    // Divides by the ratio that fitToPage() multiplies by: 1280 pixels at ratio 2 become 640 CSS
    // pixels, measured later as 1280 again. Only the style changes here; the drawing buffer keeps
    // its size until fitToPage() runs.
    const double ratio = emscripten_get_device_pixel_ratio();
    pilo_canvas_set_css_size(double(width) / ratio, double(height) / ratio);
}

double WebCanvas::scaleX() const
{
    return cssWidth_ > 0 ? double(width_) / cssWidth_ : 1.0;
}

double WebCanvas::scaleY() const
{
    return cssHeight_ > 0 ? double(height_) / cssHeight_ : 1.0;
}

std::unique_ptr<Renderer> WebCanvas::makeRenderer()
{
    emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    GlesRenderer::Options options;
    // The drawing buffer is cleared once the page has shown it, so a frame that redraws
    // only what changed builds on a copy of its own.
    options.keepsFrame = true;
    // The size is read at each call, so the renderer sees a resize without being rebuilt. The
    // callback holds this object, which must therefore outlive the renderer.
    options.drawableSize = [this](int& w, int& h) {
        w = width_;
        h = height_;
    };
    // The browser shows what was drawn when the animation frame returns.
    options.present = [] {};
    auto renderer = GlesRenderer::create(std::move(options));
    if (!renderer) {
        PILO_LOGE("web", "the GL ES renderer cannot draw on this WebGL context");
    }
    return renderer;
}

void WebCanvas::onContextChange(std::function<void()> lost, std::function<void()> restored)
{
    lost_ = std::move(lost);
    restored_ = std::move(restored);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE,
                                             [](int, const void*, void* self) -> EM_BOOL {
                                                 auto* canvas = static_cast<WebCanvas*>(self);
                                                 if (canvas->lost_) {
                                                     canvas->lost_();
                                                 }
                                                 return EM_TRUE; // asks the browser to give it back
                                             });
    // The context is made current before restored_ runs, so that a renderer can be made from
    // inside that callback.
    emscripten_set_webglcontextrestored_callback(
        kCanvas, this, EM_FALSE, [](int, const void*, void* self) -> EM_BOOL {
            auto* canvas = static_cast<WebCanvas*>(self);
            emscripten_webgl_make_context_current(
                EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(canvas->context_));
            if (canvas->restored_) {
                canvas->restored_();
            }
            return EM_TRUE;
        });
}

} // namespace pilo::web

#include "host/web/web_input.h"

#include "engine/director.h"
#include "host/web/web_app.h"
#include "host/web/web_canvas.h"
#include "host/web/web_key_names.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <set>
#include <string>

namespace pilo::web {
namespace {

constexpr const char* kCanvas = "#canvas";
using Phase = Director::TouchPhase;

// clang-format off
// Where the canvas's top left corner is in the page's viewport, in CSS pixels.
EM_JS(void, pilo_canvas_origin, (double* x, double* y), {
    var rect = Module["canvas"].getBoundingClientRect();
    HEAPF64[x >> 3] = rect.left;
    HEAPF64[y >> 3] = rect.top;
});
// clang-format on

// What the page's input holds between events: the keys down and the mouse button.
struct PageInput {
    WebApp* app = nullptr;
    std::set<std::string> keysDown;
    bool mouseDown = false;
};

PageInput& input()
{
    static PageInput state;
    return state;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    // The browser's own shortcuts (reload, copy, switching tabs) stay the browser's.
    if (e->ctrlKey || e->altKey || e->metaKey) {
        return EM_FALSE;
    }
    const std::string name = keyNameForBrowserKey(e->code, e->key);
    if (name.empty()) {
        return EM_FALSE;
    }
    PageInput& in = input();
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down) {
        in.keysDown.insert(name);
    } else if (in.keysDown.erase(name) == 0) {
        return EM_TRUE; // its press went elsewhere (before the page had the keyboard)
    }
    in.app->keyEvent(name, down, down && e->repeat);
    return EM_TRUE;
}

void releaseKeys()
{
    PageInput& in = input();
    const auto held = std::move(in.keysDown);
    in.keysDown.clear();
    for (const std::string& name : held) {
        in.app->keyEvent(name, false, false);
    }
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*)
{
    releaseKeys();
    return EM_FALSE;
}

// A point of the page's viewport (CSS pixels) on the canvas, in drawing-buffer pixels.
void pointAt(double clientX, double clientY, float& x, float& y)
{
    double left = 0, top = 0;
    pilo_canvas_origin(&left, &top);
    const WebCanvas* canvas = input().app->canvas();
    x = float((clientX - left) * (canvas ? canvas->scaleX() : 1.0));
    y = float((clientY - top) * (canvas ? canvas->scaleY() : 1.0));
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*)
{
    PageInput& in = input();
    float x = 0, y = 0;
    pointAt(double(e->clientX), double(e->clientY), x, y);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        in.app->pointerUsed();
        if (e->button != 0) {
            return EM_FALSE;
        }
        in.mouseDown = true;
        in.app->touchPixels(int(Phase::Began), 0, x, y);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (e->movementX != 0 || e->movementY != 0) {
            in.app->pointerUsed();
        }
        if (in.mouseDown) {
            in.app->touchPixels(int(Phase::Moved), 0, x, y);
        }
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0 || !in.mouseDown) {
            return EM_FALSE;
        }
        in.mouseDown = false;
        in.app->touchPixels(int(Phase::Ended), 0, x, y);
        return EM_TRUE;
    default:
        return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*)
{
    PageInput& in = input();
    in.app->pointerUsed();
    const Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Phase::Began
                        : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Phase::Ended
                        : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Phase::Moved
                                                             : Phase::Cancelled;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) {
            continue;
        }
        float x = 0, y = 0;
        pointAt(double(t.clientX), double(t.clientY), x, y);
        in.app->touchPixels(int(phase), 1 + int(t.identifier & 0xffff), x, y);
    }
    // Taken here: no page scroll or zoom, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    if (e->hidden) {
        releaseKeys();
    }
    input().app->pageHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*)
{
    input().app->pageResized();
    return EM_FALSE;
}

} // namespace

void listenToPage(WebApp& app)
{
    input().app = &app;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, onBlur);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    // Moves and the release count wherever the pointer is, once a press began on the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    emscripten_set_resize_callback(window, nullptr, EM_TRUE, onResize);
}

} // namespace pilo::web

#pragma once

#include "engine/backend/audio_backend.h"
#include "engine/backend/renderer.h"
#include "host/app_delegate.h"

#include <functional>
#include <memory>

namespace pilo {

// The platform pieces the engine runs on. At a later native init the renderer is made
// afresh, since the old one's uploads may have gone with the old context, unless
// `keepRenderer` finds the running one still at home in the current context.
struct PlatformBackends {
    std::function<std::unique_ptr<Renderer>()> makeRenderer;
    std::function<std::unique_ptr<AudioBackend>()> makeAudio;
    std::function<bool()> keepRenderer = nullptr;
};

// The engine's side of native init and of the host's lifecycle events. The first
// native init starts the engine and the application; each later one (the drawing
// context was lost and re-created) restores the drawing resources and, when the size
// changed, refits the running screen to it.
class HostLifecycle {
public:
    static HostLifecycle& instance();

    void setBackends(PlatformBackends backends);
    // Returns true when this call started the engine.
    bool nativeInit(int widthPixels, int heightPixels);
    bool isStarted() const { return started_; }

    void enterBackground() { delegate_.applicationDidEnterBackground(); }
    void enterForeground() { delegate_.applicationWillEnterForeground(); }
    // A new surface size in the same drawing context: the screens refit, the drawing
    // state stays. Nothing before the engine has started.
    void resize(int widthPixels, int heightPixels);
    // One frame of dt seconds, at most kMaxFrameSeconds (a phone that slept, a stalled
    // frame: play goes on from where it was instead of jumping); nothing before the
    // engine has started.
    void renderFrame(float dt);
    static constexpr float kMaxFrameSeconds = 0.1f;

    // Forget that the engine was started (the director is reset by the caller); tests only.
    void resetToDefaults() { started_ = false; }

private:
    HostLifecycle() = default;
    void start(int widthPixels, int heightPixels);
    void restoreDrawing(int widthPixels, int heightPixels);
    // Refits to a new size; false when the size is the same or not usable.
    bool refit(int widthPixels, int heightPixels);

    PlatformBackends backends_;
    AppDelegate delegate_;
    bool started_ = false;
};

// Posted after the drawing context has been re-created and the textures re-uploaded.
inline constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";

} // namespace pilo

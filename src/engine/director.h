#pragma once

#include "engine/action_manager.h"
#include "engine/backend/renderer.h"
#include "engine/geometry.h"
#include "engine/object.h"
#include "engine/scheduler.h"
#include "engine/touch_dispatcher.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace pilo {

class Damage;
class Scene;
class RenderQueue;
class DebugOverlay;
class TransitionFade;

// The process-wide director: owns the running scene, the scheduler, the action
// manager and the touch dispatcher, and runs one frame per mainLoop call.
class Director {
public:
    static Director& instance();

    // --- backends
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* renderer() const { return renderer_.get(); }
    // Moves on with every new renderer (a new context after a lost one): what was drawn
    // for the old one, such as a retained layer's picture, is drawn again.
    uint64_t rendererGeneration() const { return rendererGeneration_; }

    // --- window: size in points (layout) and in pixels (drawing)
    void setWindowSize(Size points, Size pixels);
    Size winSize() const { return winSize_; }
    Size winSizeInPixels() const { return winSizePx_; }

    // --- scenes
    void runWithScene(const Ref<Scene>& scene);
    // Takes effect at the end of the current frame.
    void replaceScene(const Ref<Scene>& scene);
    Scene* runningScene() const { return running_; }
    bool isTransitionRunning() const;

    // --- time
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    uint64_t frameCount() const { return frames_; }

    // One frame: timers, then actions (unless paused), then drawing, then the
    // deferred scene change. With skipsUnchangedFrames, a frame in which nothing changed
    // since the last drawn one is not drawn: the renderer is not called and nothing is
    // presented.
    void mainLoop(float dt);
    // Draws now, changed or not (a screenshot wants the current picture).
    void drawScene();
    // Headless runs draw only when a picture is wanted (drawScene on demand).
    void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }

    // --- the frame statistics overlay, drawn on top of everything; off by default, and
    // while off the frame does no work for it
    void setOverlayShown(bool shown);
    bool isOverlayShown() const { return overlayShown_; }
    DebugOverlay* overlay() const { return overlay_.get(); }

    // --- redraw on change
    // For hosts whose window keeps showing the last presented frame (the desktop). Off by
    // default: a surface that swaps every frame whatever happens (a GL view in continuous
    // mode) needs every frame drawn, or it should ask for frames only when wantsFrames().
    void setSkipsUnchangedFrames(bool on) { skipsUnchanged_ = on; }
    bool skipsUnchangedFrames() const { return skipsUnchanged_; }
    // The next frame draws. Nodes call it when they change how they look.
    void requestRedraw() { changed_ = true; }
    // The next frame draws every pixel: the window system dropped what was on screen,
    // so comparing with the last frame would find nothing to redraw.
    void requestFullRedraw()
    {
        changed_ = true;
        forceDirty_ = true;
    }
    bool redrawRequested() const { return changed_; }
    // Whether the last mainLoop drew (and presented) a frame.
    bool drewLastFrame() const { return drewLast_; }
    // Inside drawScene (a texture read then is an upload, not a reader of its own).
    bool isDrawing() const { return drawing_; }
    uint64_t framesDrawn() const { return framesDrawn_; }
    // What the last drawn frame handed to the renderer, and what it left out because it
    // was off the target or covered by an opaque picture.
    struct DrawStats {
        size_t quads = 0;
        size_t runs = 0;
        size_t culled = 0;
        double overdraw = 0; // covered pixels over target pixels; measured only when asked
    };
    DrawStats lastDrawStats() const;
    // What the last drawn frame found changed since the one before: a renderer that keeps
    // its last frame redraws only that. Whole after a scene change or a new window size.
    const Damage& lastDamage() const;
    void setMeasuresOverdraw(bool on);
    // Whether frames would do anything without input: a change waits to be drawn, or
    // (unpaused) a timer or an action is live. When false a host may sleep until an
    // event comes.
    bool wantsFrames() const;

    // --- touches from the backend, in window pixels with the origin at the top left
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void handleTouch(TouchPhase phase, int id, float xPixels, float yPixels);
    // The same, already in points with the origin at the bottom left.
    void handleTouchInPoints(TouchPhase phase, int id, Vec2 point);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TouchDispatcher& touchDispatcher() { return touches_; }

    // Drops every scene and timer; used between tests and at shutdown.
    void reset();

    // The thread a host runs the engine on, once it knows it (the thread of the last
    // native init). Until then, and after reset(), every thread counts as that thread.
    void setEngineThread(std::thread::id id) { engineThread_.store(id); }
    bool onEngineThread() const
    {
        const std::thread::id owner = engineThread_.load();
        return owner == std::thread::id() || owner == std::this_thread::get_id();
    }

    // The transition has ended; its incoming scene becomes the running one.
    void transitionFinished(Scene* transition, Scene* incoming);

    // Frame-end hooks (the host bridge polls through them); run after drawing.
    using FrameHook = std::function<void()>;
    void setAfterFrameHook(FrameHook hook) { afterFrame_ = std::move(hook); }

    ~Director();

    // Drops the scenes without exit handlers and empties the scheduler, the action
    // manager and the touch dispatcher: at the end of a program, by the contexts whose
    // objects the screens reach, before those go.
    void dropScenes();

private:
    friend class EngineContext;
    Director();
    void setNextScene();
    TransitionFade* runningTransition() const;
    bool forceDirty_ = true;
    bool drawsEveryFrame_ = true;
    bool changed_ = true;
    bool skipsUnchanged_ = false;
    bool drewLast_ = false;
    bool drawing_ = false;
    uint64_t framesDrawn_ = 0;
    std::atomic<std::thread::id> engineThread_{};

    std::unique_ptr<Renderer> renderer_;
    uint64_t rendererGeneration_ = 0;
    std::unique_ptr<RenderQueue> queue_;
    Size winSize_{320, 480};
    Size winSizePx_{320, 480};
    Ref<Scene> running_;
    Ref<Scene> next_;
    bool paused_ = false;
    double interval_ = 1.0 / 60;
    uint64_t frames_ = 0;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    FrameHook afterFrame_;
    std::unique_ptr<DebugOverlay> overlay_; // kept while hidden, so its history survives
    bool overlayShown_ = false;
};

} // namespace pilo

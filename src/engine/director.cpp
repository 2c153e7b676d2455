#include "engine/director.h"

#include "engine/assert.h"
#include "engine/debug_overlay.h"
#include "engine/engine_context.h"
#include "engine/render_queue.h"
#include "engine/scene.h"
#include "engine/transition.h"

namespace pilo {

Director& Director::instance()
{
    return EngineContext::instance().director;
}

Director::Director() : queue_(std::make_unique<RenderQueue>()) {}

Director::~Director()
{
    // The scenes are let go while the renderer still exists.
    dropScenes();
    renderer_.reset();
}

void Director::dropScenes()
{
    // Without exit handlers: this is the end of the process, not of a screen. The scenes
    // go while the scheduler and the action manager they unregister from still exist.
    next_.reset();
    running_.reset();
    touches_.removeAll();
    actions_.clear();
    scheduler_.clear();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer)
{
    renderer_ = std::move(renderer);
    ++rendererGeneration_;
}

void Director::setOverlayShown(bool shown)
{
    // The overlay is made before the flag is set, since the frame code uses it unchecked whenever
    // the flag is on. Hiding keeps the object and its history; reset() drops it.
    if (shown && !overlay_) {
        overlay_ = std::make_unique<DebugOverlay>();
    }
    // Turned off, the overlay must leave the picture at once, all of it.
    changed_ = changed_ || shown != overlayShown_;
    forceDirty_ = forceDirty_ || shown != overlayShown_;
    overlayShown_ = shown;
}

void Director::setWindowSize(Size points, Size pixels)
{
    winSize_ = points;
    winSizePx_ = pixels;
    forceDirty_ = true;
    changed_ = true;
}

void Director::runWithScene(const Ref<Scene>& scene)
{
    PILO_ASSERT(onEngineThread(), "runWithScene: engine-thread call from another thread");
    // Only the first scene starts at once. With one already running the call becomes a
    // replaceScene, and null does nothing.
    if (!scene || running_) {
        if (scene) {
            replaceScene(scene);
        }
        return;
    }
    running_ = scene;
    if (auto* t = dynamic_cast<TransitionFade*>(scene.get())) {
        // There is no outgoing scene to fade from, hence the null.
        t->start(nullptr);
    } else {
        running_->onEnter();
    }
}

void Director::replaceScene(const Ref<Scene>& scene)
{
    PILO_ASSERT(onEngineThread(), "replaceScene: engine-thread call from another thread");
    // Null is ignored, and a second call before the swap overrides the first.
    if (scene) {
        next_ = scene;
    }
}

TransitionFade* Director::runningTransition() const
{
    return dynamic_cast<TransitionFade*>(running_.get());
}

bool Director::isTransitionRunning() const
{
    auto* t = runningTransition();
    return t && !t->isFinished();
}

void Director::transitionFinished(Scene* transition, Scene* incoming)
{
    // A transition that is no longer the running scene cannot put its incoming scene in place.
    if (running_.get() == transition) {
        running_ = incoming; // already entered when the transition started
        forceDirty_ = true;
        changed_ = true;
    }
}

void Director::setNextScene()
{
    // next_ is emptied before any scene handler runs, so a replaceScene made from onExit or
    // onEnter stays queued for the next swap.
    Ref<Scene> next = std::move(next_);
    next_.reset();
    if (auto* t = runningTransition()) {
        t->finish(); // a new scene cuts a running fade short
    }
    // Read after finish(): a transitionFinished made there puts the incoming scene in running_,
    // and that scene, not the fade, is the one to leave.
    Ref<Scene> old = running_;
    auto* transition = dynamic_cast<TransitionFade*>(next.get());
    running_ = next;
    forceDirty_ = true;
    changed_ = true;
    if (transition) {
        // The transition takes over the old scene, so it gets no onExit or cleanup here.
        transition->start(old);
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_->onEnter();
}

void Director::pause()
{
    paused_ = true;
}

void Director::resume()
{
    paused_ = false;
}

Director::DrawStats Director::lastDrawStats() const
{
    return {queue_->quadsThisFrame(), queue_->runsThisFrame(), queue_->culledThisFrame(),
            queue_->overdrawThisFrame()};
}

const Damage& Director::lastDamage() const
{
    return queue_->damageThisFrame();
}

void Director::setMeasuresOverdraw(bool on)
{
    queue_->setMeasuresOverdraw(on);
}

bool Director::wantsFrames() const
{
    // While paused, timers and actions ask for no frames, but a pending change, a queued scene or
    // the overlay still does.
    return changed_ || next_ || overlayShown_ ||
           (!paused_ && (scheduler_.timerCount() > 0 || actions_.size() > 0));
}

void Director::mainLoop(float dt)
{
    PILO_ASSERT(onEngineThread(), "mainLoop: engine-thread call from another thread");
    if (overlayShown_) {
        overlay_->frameStarted();
    }
    if (!paused_) {
        // A timer or an action that ran may have changed anything it can reach.
        const bool fired = scheduler_.update(dt);
        const bool stepped = actions_.update(dt);
        // Both updates have run by now. Called inside this expression, the actions would miss
        // their step whenever a timer fired.
        changed_ = changed_ || fired || stepped;
    }
    if (overlayShown_) {
        overlay_->updateFinished();
    }
    drewLast_ = false;
    // The overlay's figures change every frame.
    if (drawsEveryFrame_ && (changed_ || !skipsUnchanged_ || overlayShown_)) {
        drawScene();
    }
    // Comes after the draw, so the new scene first shows in the next frame, which setNextScene
    // marks as changed.
    if (next_) {
        setNextScene();
    }
    ++frames_;
    if (overlayShown_) {
        overlay_->frameFinished();
    }
    if (afterFrame_) {
        afterFrame_();
    }
}

void Director::drawScene()
{
    PILO_ASSERT(onEngineThread(), "drawScene: engine-thread call from another thread");
    if (!renderer_) {
        return;
    }
    // Cleared first: a change made while drawing belongs to the next frame.
    changed_ = false;
    drewLast_ = true;
    ++framesDrawn_;
    const int w = int(winSizePx_.width + 0.5f), h = int(winSizePx_.height + 0.5f);
    if (overlayShown_) {
        overlay_->drawStarted();
    }
    drawing_ = true;
    renderer_->beginFrame(w, h, {0, 0, 0, 255});
    queue_->begin(renderer_.get(), winSize_, w, h);
    if (forceDirty_) {
        queue_->damageAll();
    }
    // A retained layer that changed draws itself off-screen while it is visited, before
    // the frame's first quad.
    if (running_) {
        running_->visit(*queue_, Affine::identity(), forceDirty_);
    }
    forceDirty_ = false;
    // The overlay's quads go with the scene's and are compared like them, so a frame with
    // the overlay redraws only what changed, as it would without it.
    if (overlayShown_) {
        queue_->beginTopLayer();
        overlay_->draw(*queue_, winSize_, w, h);
    }
    queue_->flush();
    if (overlayShown_) {
        overlay_->sceneSubmitted(queue_->quadsThisFrame(), queue_->runsThisFrame());
        overlay_->presentStarted();
    }
    renderer_->endFrame();
    if (overlayShown_) {
        overlay_->presentFinished();
    }
    drawing_ = false;
}

void Director::handleTouch(TouchPhase phase, int id, float xPixels, float yPixels)
{
    const float sx = winSizePx_.width > 0 ? winSize_.width / winSizePx_.width : 1;
    const float sy = winSizePx_.height > 0 ? winSize_.height / winSizePx_.height : 1;
    // Pixels count down from the top and points up from the bottom. With 1280x720 pixels over
    // 640x360 points, a touch at (200, 100) becomes (100, (720 - 100) * 0.5 = 310).
    handleTouchInPoints(phase, id, {xPixels * sx, (winSizePx_.height - yPixels) * sy});
}

void Director::handleTouchInPoints(TouchPhase phase, int id, Vec2 point)
{
    PILO_ASSERT(onEngineThread(), "handleTouchInPoints: engine-thread call from another thread");
    using P = TouchDispatcher::Phase;
    // No new touches while a transition runs; touches already down may still end.
    if (isTransitionRunning() && (phase == TouchPhase::Began || phase == TouchPhase::Moved)) {
        return;
    }
    P p = P::Began;
    switch (phase) {
    case TouchPhase::Began:
        p = P::Began;
        break;
    case TouchPhase::Moved:
        p = P::Moved;
        break;
    case TouchPhase::Ended:
        p = P::Ended;
        break;
    case TouchPhase::Cancelled:
        p = P::Cancelled;
        break;
    }
    touches_.dispatch(p, id, point);
}

void Director::reset()
{
    next_.reset();
    if (running_) {
        Ref<Scene> old = std::move(running_);
        // With running_ empty, a transitionFinished made during finish() below matches nothing and
        // cannot bring a scene back.
        running_.reset();
        if (auto* t = dynamic_cast<TransitionFade*>(old.get())) {
            // The incoming scene has already been entered, so it is the one that gets the exit
            // calls. The reference is taken before finish() to keep it alive until then.
            Ref<Scene> in = t->incoming();
            t->finish();
            old = in;
        }
        old->onExit();
        old->cleanup();
    }
    // Cleared again in case an exit handler started another scene.
    running_.reset();
    touches_.removeAll();
    paused_ = false;
    frames_ = 0;
    interval_ = 1.0 / 60;
    afterFrame_ = nullptr;
    forceDirty_ = true;
    drawsEveryFrame_ = true;
    overlayShown_ = false;
    overlay_.reset();
    skipsUnchanged_ = false;
    changed_ = true;
    drewLast_ = false;
    framesDrawn_ = 0;
    engineThread_.store(std::thread::id());
}

} // namespace pilo

#include "common/router.h"

#include "common/screen.h"
#include "common/screen_registry.h"
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/transition.h"

#include <memory>

namespace pilo {

void Router::takeRoute(Ref<Scene> scene, bool dropFrames)
{
    if (scene) {
        // What the screen left behind would otherwise stay cached while the next one
        // runs (the menu's pictures through a whole game).
        dropUnusedResourcesOnArrival(scene, dropFrames);
        // The swap waits for the next frame, after the current touch handler returns;
        // the call-back holds the scene until then.
        delayCallFuncND(
            0, [this, scene](Node* sender, void* data) { replaceFadeScene(sender, data); },
            scene.get());
    }
    setAvailableClick();
}

namespace {

// The timer's identity on the incoming screen.
struct ResourceDrop {
    void settled(float) {}
};

} // namespace

void Router::dropUnusedResourcesOnArrival(Scene* incoming, bool frames)
{
    if (!incoming) {
        return;
    }
    Node* target = incoming;
    for (const auto& child : incoming->children()) {
        if (dynamic_cast<Screen*>(child.get())) {
            target = child.get();
            break;
        }
    }
    const TimerKey key = TimerKey::of(&ResourceDrop::settled);
    // Textures the screen left behind go as soon as the colour hides it, so a game never
    // holds the menu's pictures beside its own. Frames go only once the fade is over: a
    // frame of the old screen can still be held half way (long tours show it) and would
    // then stay cached.
    auto earlyDropDone = std::make_shared<bool>(false);
    Director::instance().scheduler().schedule(
        target, key,
        [target, key, frames, earlyDropDone](float) {
            auto& director = Director::instance();
            const auto* fade = dynamic_cast<const TransitionFade*>(director.runningScene());
            if (fade && !fade->isFinished()) {
                if (!fade->outgoing() && !*earlyDropDone) {
                    *earlyDropDone = true;
                    TextureCache::instance().removeUnusedTextures();
                }
                return;
            }
            director.scheduler().unschedule(target, key);
            // Frames hold their textures, so they go first.
            if (frames) {
                SpriteFrameCache::instance().removeUnusedSpriteFrames();
            }
            TextureCache::instance().removeUnusedTextures();
        },
        0);
}

void Router::goMenu()
{
    // A long session comes back to the menu many times; each time the caches keep only
    // what the menu shows, not what the last screen loaded.
    takeRoute(buildScreen(ScreenId::Menu), true);
}

void Router::goClassic()
{
    takeRoute(buildScreen(ScreenId::Play));
}

void Router::goAction()
{
    takeRoute(buildScreen(ScreenId::StageSelect));
}

void Router::goHelp()
{
    takeRoute(buildScreen(ScreenId::Help));
}

void Router::goOption()
{
    takeRoute(buildScreen(ScreenId::Option));
}

void Router::goKeySettings()
{
    takeRoute(buildScreen(ScreenId::KeySettings));
}

void Router::goBestScores()
{
    takeRoute(buildScreen(ScreenId::BestScores));
}

void Router::dismissAdsView()
{
    goClassic();
}

void Router::replaceFadeScene(Node*, void* data)
{
    auto* scene = static_cast<Scene*>(data);
    if (!scene) {
        return;
    }
    Director::instance().replaceScene(TransitionFade::create(1.2f, scene, {255, 255, 255}));
}

void Router::delayCallFunc(float delay, std::function<void()> call)
{
    screen_.runAction(
        Sequence::create({DelayTime::create(delay), CallFunc::create(std::move(call))}));
}

void Router::delayCallFuncND(float delay, std::function<void(Node*, void*)> call, void* data)
{
    Node* screen = &screen_;
    screen_.runAction(Sequence::create(
        {DelayTime::create(delay),
         CallFuncND::create([screen, call = std::move(call)](Node*, void* d) { call(screen, d); },
                            data)}));
}

void Router::setAvailableClick()
{
    isAvailable_ = false;
    // As the screen's own timer: it goes with the screen's other timers.
    Director::instance().scheduler().schedule(
        &screen_, TimerKey::of(&Router::changeIsAvailable),
        [this](float dt) { changeIsAvailable(dt); }, 0, 1, 0.5f);
}

void Router::changeIsAvailable(float)
{
    if (!isAvailable_) {
        isAvailable_ = true;
    }
}

} // namespace pilo

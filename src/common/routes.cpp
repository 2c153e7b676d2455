/*
 * Moves the player between screens. Each route builds the next scene straight away and gives it to
 * takeRoute, which queues the swap as an action on this node and then closes the button gate for
 * half a second. When the action fires, replaceFadeScene hands the scene to the director inside a
 * white fade.
 */
#include "common/common.h"
#include "common/screen_registry.h"
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "engine/transition.h"

namespace pilo {

void Common::takeRoute(Ref<Scene> scene)
{
    if (scene) {
        // The swap waits for the next frame, after the current touch handler returns;
        // the call-back holds the scene until then.
        delayCallFuncND(
            0, [this, scene](Node* sender, void* data) { replaceFadeScene(sender, data); },
            scene.get());
    }
    // This runs even when no scene was built: the current screen then stays up and its gate
    // reopens after 0.5 s.
    setAvailableClick();
}

void Common::goMenu()
{
    takeRoute(buildScreen(ScreenId::Menu));
}

void Common::goClassic()
{
    takeRoute(buildScreen(ScreenId::Play));
}

void Common::goAction()
{
    takeRoute(buildScreen(ScreenId::StageSelect));
}

void Common::goHelp()
{
    takeRoute(buildScreen(ScreenId::Help));
}

void Common::goOption()
{
    takeRoute(buildScreen(ScreenId::Option));
}

void Common::replaceFadeScene(Node*, void* data)
{
    auto* scene = static_cast<Scene*>(data);
    if (!scene) {
        return;
    }
    Director::instance().replaceScene(TransitionFade::create(1.2f, scene, {255, 255, 255}));
}

void Common::delayCallFunc(float delay, std::function<void()> call)
{
    runAction(Sequence::create({DelayTime::create(delay), CallFunc::create(std::move(call))}));
}

// `data` is a raw pointer that this call does not keep alive. The caller must see that it outlives
// the delay, as takeRoute does by capturing the Ref in `call`.
void Common::delayCallFuncND(float delay, std::function<void(Node*, void*)> call, void* data)
{
    runAction(Sequence::create({DelayTime::create(delay),
                                CallFuncND::create(
                                    [this, call = std::move(call)](Node*, void* d) { call(this, d); },
                                    data)}));
}

void Common::setAvailableClick()
{
    isAvailable = false;
    scheduleOnce(&Common::changeIsAvailable, 0.5f);
}

void Common::changeIsAvailable(float)
{
    if (!isAvailable) {
        isAvailable = true;
    }
}

void Common::dismissAdsView()
{
    goClassic();
}

} // namespace pilo

#pragma once

#include "engine/scene.h"

#include <functional>

namespace pilo {

// The routes between screens, taken from the screen a router belongs to: each builds
// the next screen at once and swaps it in on the next frame, after the touch handler
// that took it returns, through a white fade of 1.2 s; the screen then ignores its
// buttons for half a second (the debounce). The delayed call-backs run on the screen's
// own actions, so they go with it.
class Router {
public:
    explicit Router(Node& screen) : screen_(screen) {}

    // True while the screen takes button presses.
    bool isAvailable() const { return isAvailable_; }
    // Presses are ignored for the next half second.
    void setAvailableClick();
    void changeIsAvailable(float dt = 0);

    void goMenu();
    void goClassic();
    void goAction();
    void goHelp();
    void goOption();
    void goKeySettings();
    void goBestScores();
    // The host's advertisement has closed: classic play starts.
    void dismissAdsView();

    // The white fade into the scene `data` points at.
    void replaceFadeScene(Node* sender, void* data);
    // Once the screen the fade into `incoming` left is gone (the colour hid it half way),
    // drops the cached pictures nothing shows any more, and with `frames` the cached
    // frames too: for the menu only, as other screens look frames up long after they
    // were built.
    static void dropUnusedResourcesOnArrival(Scene* incoming, bool frames);
    void delayCallFunc(float delay, std::function<void()> call);
    void delayCallFuncND(float delay, std::function<void(Node*, void*)> call, void* data);

private:
    // With dropFrames the frames nothing shows go too once the scene is in (the menu).
    void takeRoute(Ref<Scene> scene, bool dropFrames = false);

    Node& screen_;
    bool isAvailable_ = true;
};

} // namespace pilo

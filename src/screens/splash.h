#pragma once

#include "common/screen.h"
#include "engine/scene.h"

namespace pilo {

class HttpResponse;

class MainMenu;

// The first screen: preloads the sounds, shows the start-up picture and moves on to
// the main menu once the promotion request has ended, or after kLongestWait whatever
// the service does (a phone on a bad network): the menu then takes the reply and the
// picture, and shows their banner when they come.
class Splash : public Screen {
public:
    static constexpr int kTitleTag = 123;
    static constexpr float kLongestWait = 3.0f;

    static Ref<Scene> scene();
    static Ref<Splash> create();
    ~Splash() override = default;
    bool init() override;

    void preLoadSound();
    // The promotion reply and the end of the picture download.
    void callbackNetwork(Node* node, HttpResponse* response);
    void callbackDownload();
    void moveToMain();

protected:
    void layoutForWindow() override;

private:
    void requestPromotion();
    // Without a promotion service: the menu is built on the second frame, once the first
    // is on screen, so that start-up does not wait for its pictures and the store.
    void moveToMainAfterFirstFrame(float dt);
    bool firstFrameRan_ = false;
    void stopWaiting(float dt);

    Ref<Scene> menuScene_;
    MainMenu* menu_ = nullptr; // held by menuScene_
    bool movedOn_ = false;
    Sprite* badge_ = nullptr; // held by the visible node
};

} // namespace pilo

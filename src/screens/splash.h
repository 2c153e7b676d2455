#pragma once

#include "common/common.h"
#include "engine/scene.h"

namespace pilo {

class HttpResponse;

// The first screen: preloads the sounds, shows the start-up picture and moves on to
// the main menu once the promotion request has ended.
class Splash : public Common {
public:
    static constexpr int kTitleTag = 123;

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

    Ref<Scene> menuScene_;
    Sprite* badge_ = nullptr; // held by the visible node
};

} // namespace pilo

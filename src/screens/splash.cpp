#include "screens/splash.h"

#include "common/host_services.h"
#include "common/promotion/promotion_client.h"
#include "engine/audio_engine.h"
#include "engine/log.h"
#include "screens/menu_screen.h"
#include "screens/screen_parts.h"

namespace pilo {

Ref<Scene> Splash::scene()
{
    return screens::sceneWith(create());
}

Ref<Splash> Splash::create()
{
    return createScreen<Splash>();
}

bool Splash::init()
{
    if (!Screen::init()) {
        return false;
    }
    preLoadSound();

    addBackground(geometry().isIpad ? "Default-ipad.png" : "Default.png");

    // Hosts whose class name contains "_G" get no badge.
    if (getClassName().find("_G") == std::string::npos) {
        if (auto badge = Sprite::create(addImageSuffix("game_all.png"))) {
            badge->setAnchorPoint({1, 1});
            badge_ = screens::addSprite(visibleNode, badge, {}, 1);
            layoutForWindow();
        }
    }

    screens::addSprite(designNode, Sprite::create(addImageSuffix("orvane_logo.png")),
                       base(160, 240), 1);
    if (auto site = Sprite::create(addImageSuffix("orvane_site.jpg"))) {
        site->setAnchorPoint({0.5f, 0});
        keepWideVariant(screens::addSprite(designNode, site, base(160, 0), 0), "orvane_site.jpg");
    }
    if (auto title = Sprite::create(addImageSuffix("orvane_title.jpg"))) {
        title->setOpacity(0);
        keepWideVariant(screens::addSprite(designNode, title, base(160, 240), 0, kTitleTag),
                        "orvane_title.jpg");
    }

    requestPromotion();
    if (!movedOn_ && !isScheduled(&Splash::moveToMainAfterFirstFrame)) {
        scheduleOnce(&Splash::stopWaiting, kLongestWait);
    }
    return true;
}

void Splash::layoutForWindow()
{
    // The top-right corner of the window, also after a resize; a wide window's is far
    // from everything, so there the design area's, by the logo.
    if (badge_ && visibleNode) {
        const Size corner = isWideLayout ? geometry().designSize : visibleNode->contentSize();
        const Vec2 origin = isWideLayout ? geometry().designOriginInVisible() : Vec2{};
        badge_->setPosition(origin.x + corner.width, origin.y + corner.height);
    }
}

void Splash::preLoadSound()
{
    auto& audio = AudioEngine::instance();
    for (const char* music : {"sound/gamebgm.mp3", "sound/mainbgm.mp3"}) {
        audio.preloadBackgroundMusic(music);
    }
    for (const char* effect :
         {"sound/readygo.wav", "sound/button_click.mp3", "sound/button_click.wav", "sound/move.wav",
          "sound/move_01.wav", "sound/fall.mp3", "sound/rotate_01.wav", "sound/upblock.wav",
          "sound/comboclear.wav", "sound/lineclear.wav", "sound/levelup.wav", "sound/failed.wav"}) {
        audio.preloadEffect(effect);
    }
}

void Splash::requestPromotion()
{
    // Without a promotion service there is nothing to wait for.
    if (!getPromotionLink(this, &Splash::callbackNetwork)) {
        schedule(&Splash::moveToMainAfterFirstFrame);
    }
}

void Splash::moveToMainAfterFirstFrame(float)
{
    // The first frame's timers run before it is drawn: the second frame's come after.
    if (!firstFrameRan_) {
        firstFrameRan_ = true;
        return;
    }
    unschedule(&Splash::moveToMainAfterFirstFrame);
    moveToMain();
}

void Splash::callbackNetwork(Node*, HttpResponse* response)
{
    if (!handlePromotionReply(this, response,
                              KpResponse::create(this, &Splash::callbackDownload))) {
        moveToMain();
    }
}

void Splash::callbackDownload()
{
    moveToMain();
}

void Splash::stopWaiting(float)
{
    if (movedOn_) {
        return;
    }
    PILO_LOGW("splash", "the promotion service has not answered in %g s; going on to the menu",
              double(kLongestWait));
    moveToMain();
    if (menu_) {
        handOverPromotion(this, menu_, &MainMenu::callbackLateNetwork,
                          &MainMenu::callbackLateDownload);
    }
}

void Splash::moveToMain()
{
    if (movedOn_) {
        return;
    }
    movedOn_ = true;
    unschedule(&Splash::stopWaiting);
    if (Node* title = designNode->getChildByTag(kTitleTag)) {
        spriteFadeIn(title);
    }
    Ref<MainMenu> menu = MainMenu::create();
    menu_ = menu.get();
    menuScene_ = screens::sceneWith(menu);
    if (!menuScene_) {
        return;
    }
    // The splash holds the menu scene until the swap, not the call-back: an action
    // must not own the last reference to a node tree.
    router().delayCallFuncND(
        2.0f, [this](Node* sender, void* data) { router().replaceFadeScene(sender, data); },
        menuScene_.get());
    // Like every route to the menu: the splash's pictures go once the menu is in.
    Router::dropUnusedResourcesOnArrival(menuScene_, true);
}

} // namespace pilo

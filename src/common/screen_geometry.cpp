#include "common/common.h"
#include "common/desktop_settings.h"
#include "common/host_services.h"
#include "engine/audio_engine.h"
#include "engine/backend/renderer.h"
#include "engine/director.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/texture_cache.h"

namespace pilo {

void Common::applyVolumes()
{
    // Other hosts play at full level, as they always have.
    float effects = 1.0f, music = 1.0f;
    if (isDesktopHost()) {
        const auto settings = DesktopSettings::load(SettingsStore::instance());
        effects = float(settings.effectVolume) / 100.0f;
        music = float(settings.musicVolume) / 100.0f;
    }
    auto& audio = AudioEngine::instance();
    audio.setEffectsVolume(effects);
    if (isDesktopHost()) {
        audio.setMusicVolume(music);
    }
}

void Common::setScreenSize()
{
    applyVolumes();
    auto& d = Director::instance();
    screenSize = d.winSize();
    pixelSize = d.winSizeInPixels();
    const float W = screenSize.width, H = screenSize.height;
    const float PW = pixelSize.width, PH = pixelSize.height;
    aspectRatio = H / W;
    hdImages_ = PH > 640;
    isIpad = false;
    isTallScreen = false;
    factorX = factorY = 1;

    Size screenContent;
    Size visible;
    if (aspectRatio < 1.5f && PH > 640) {
        designSize = {640, 960};
        screenContent = {800, 960};
        factorX = factorY = 2;
        screenScale = H / 960;
        visible = {W / screenScale, 960};
        isIpad = H >= 1024;
    } else if (aspectRatio < 1.5f) {
        designSize = {320, 480};
        screenContent = {500, 480};
        screenScale = H / 480;
        visible = {W / screenScale, 480};
    } else if (PH > 640 && (H == PH || W == PW || W != 320)) {
        designSize = {640, 960};
        screenContent = {640, 1200};
        factorX = factorY = 2;
        screenScale = W / 640;
        visible = {640, H / screenScale};
        isTallScreen = true;
    } else if (PH > 640) {
        designSize = {320, 480};
        screenContent = {320, 600};
        screenScale = W / 320;
        visible = {320, H / screenScale};
        isTallScreen = H == 568;
    } else {
        designSize = {320, 480};
        screenContent = {320, 480};
        screenScale = W / 320;
        visible = {320, H / screenScale};
    }

    auto screen = Node::create();
    screen->setContentSize(screenContent);
    screen->setAnchorPoint({0.5f, 0.5f});
    screen->setPosition(W / 2, H / 2);
    screen->setScale(screenScale);
    addChild(screen, 0);
    screenNode = screen;

    auto design = Node::create();
    design->setContentSize(designSize);
    design->setAnchorPoint({0.5f, 0.5f});
    design->setPosition(screenContent.width / 2, screenContent.height / 2);
    screen->addChild(design, 1);
    designNode = design;

    auto vis = Node::create();
    vis->setContentSize(visible);
    vis->setAnchorPoint({0.5f, 0.5f});
    vis->setPosition(designSize.width / 2, designSize.height / 2);
    design->addChild(vis, 2);
    visibleNode = vis;
    TextureCache::instance().setPvrImagesHavePremultipliedAlpha(true);
    if (Renderer* r = d.renderer()) {
        r->setPictureScale(screenScale * (W > 0 ? PW / W : 1));
    }
}

void Common::refitToWindow()
{
    if (!screenNode || !designNode || !visibleNode) {
        return;
    }
    auto& d = Director::instance();
    screenSize = d.winSize();
    pixelSize = d.winSizeInPixels();
    const float W = screenSize.width, H = screenSize.height;
    aspectRatio = H / W;
    Size visible;
    if (aspectRatio < 1.5f) {
        screenScale = H / designSize.height;
        visible = {W / screenScale, designSize.height};
    } else {
        screenScale = W / designSize.width;
        visible = {designSize.width, H / screenScale};
    }
    setContentSize(screenSize);
    screenNode->setPosition(W / 2, H / 2);
    screenNode->setScale(screenScale);
    visibleNode->setContentSize(visible);
    fitToWindowShape();
    if (Renderer* r = d.renderer()) {
        // The pictures are drawn at the new fit now; their copies follow it.
        const float PW = pixelSize.width;
        r->setPictureScale(screenScale * (W > 0 ? PW / W : 1));
    }
}

std::string Common::addImageSuffix(const std::string& name) const
{
    if (name.find("-ipad") != std::string::npos) {
        return name;
    }
    if (!hdImages_) {
        return name;
    }
    const auto dot = name.find('.');
    if (dot == std::string::npos) {
        return name + "-hd";
    }
    return name.substr(0, dot) + "-hd" + name.substr(dot);
}

} // namespace pilo

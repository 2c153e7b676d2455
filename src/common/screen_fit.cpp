/*
 * Fits a screen to the window. setScreenSize works out the geometry and builds three nested nodes
 * (screen, design, visible) from it; refitToWindow later adjusts those same nodes, so what was
 * added under them stays. The sound levels are applied along with the first fit.
 */
#include "common/desktop_settings.h"
#include "common/host_services.h"
#include "common/screen.h"
#include "engine/audio_engine.h"
#include "engine/backend/renderer.h"
#include "engine/director.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/texture_cache.h"

namespace pilo {

void Screen::applyVolumes()
{
    // Other hosts play at full level, as they always have.
    float effects = 1.0f, music = 1.0f;
    if (isDesktopHost()) {
        const auto settings = DesktopSettings::load(SettingsStore::instance());
        // The stored levels are percentages, so 70 becomes 0.7.
        effects = float(settings.effectVolume) / 100.0f;
        music = float(settings.musicVolume) / 100.0f;
    }
    auto& audio = AudioEngine::instance();
    audio.setEffectsVolume(effects);
    if (isDesktopHost()) {
        audio.setMusicVolume(music);
    }
}

// Run this once for each screen: a second call would add another tree beside the first and point
// screenNode, designNode and visibleNode at the new one.
void Screen::setScreenSize()
{
    applyVolumes();
    auto& d = Director::instance();
    geometry_ = ScreenGeometry::fit(d.winSize(), d.winSizeInPixels());
    const ScreenGeometry& g = geometry_;
    const float W = g.screenSize.width, H = g.screenSize.height;

    // Each node sits with its middle on the middle of its parent's area. Only this outer one is
    // scaled here, so the whole tree grows or shrinks around the window's centre.
    auto screen = Node::create();
    screen->setContentSize(g.screenContent);
    screen->setAnchorPoint({0.5f, 0.5f});
    screen->setPosition(W / 2, H / 2);
    screen->setScale(g.screenScale);
    addChild(screen, 0);
    screenNode = screen;

    auto design = Node::create();
    design->setContentSize(g.designSize);
    design->setAnchorPoint({0.5f, 0.5f});
    design->setPosition(g.screenContent.width / 2, g.screenContent.height / 2);
    screen->addChild(design, 1);
    designNode = design;

    auto vis = Node::create();
    vis->setContentSize(g.visibleSize);
    vis->setAnchorPoint({0.5f, 0.5f});
    vis->setPosition(g.designSize.width / 2, g.designSize.height / 2);
    design->addChild(vis, 2);
    visibleNode = vis;
    TextureCache::instance().setPvrImagesHavePremultipliedAlpha(true);
    if (Renderer* r = d.renderer()) {
        // Picture scale is the node scale times the pixels per window point: a scale of 1.5 in a
        // window 800 points and 1600 pixels wide gives 1.5 x 2 = 3. A zero width counts as one
        // pixel per point, which avoids dividing by zero.
        r->setPictureScale(g.screenScale * (W > 0 ? g.pixelSize.width / W : 1));
    }
}

void Screen::refitToWindow()
{
    // There is nothing to fit before setScreenSize has run, or once dropDesignTree has cleared
    // visibleNode.
    if (!screenNode || !designNode || !visibleNode) {
        return;
    }
    auto& d = Director::instance();
    geometry_.refit(d.winSize(), d.winSizeInPixels());
    const ScreenGeometry& g = geometry_;
    setContentSize(g.screenSize);
    screenNode->setPosition(g.screenSize.width / 2, g.screenSize.height / 2);
    screenNode->setScale(g.screenScale);
    visibleNode->setContentSize(g.visibleSize);
    fitToWindowShape();
}

} // namespace pilo

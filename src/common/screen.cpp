/*
 * Holds the life cycle of a screen and its small helpers. init builds the node tree through
 * setScreenSize, onEnter lays it out for the current window, and onExit lets go of the sheet
 * frames that loadSheet gathered. The sound helpers read the player's switches at each call.
 */
#include "common/screen.h"

#include "engine/actions/actions.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/resources/sprite_frame_cache.h"

namespace pilo {

bool Screen::init()
{
    if (!initWithColor({255, 255, 255, 255})) {
        return false;
    }
    setScreenSize();
    return true;
}

void Screen::onEnter()
{
    // A different window size means a resize came after this screen was built. refitToWindow ends
    // with fitToWindowShape itself, so the other branch calls it directly.
    if (screenNode && Director::instance().winSize() != geometry_.screenSize) {
        refitToWindow();
    } else {
        fitToWindowShape();
    }
    LayerColor::onEnter();
}

void Screen::dropDesignTree()
{
    if (designNode) {
        designNode->removeAllChildren(true);
    }
    // These pointers lead into the tree just emptied. With visibleNode null, a later refitToWindow
    // also returns early.
    visibleNode = nullptr;
    bgSprite = nullptr;
    widePictures_.clear();
    bottomBar_ = nullptr;
    bottomBarPortrait_ = nullptr;
}

void Screen::onExit()
{
    sheetFrames_.clear();
    LayerColor::onExit();
}

void Screen::loadSheet(const std::string& plistName, const std::string& textureName)
{
    auto& cache = SpriteFrameCache::instance();
    if (textureName.empty()) {
        cache.addSpriteFramesWithFile(plistName);
    } else {
        cache.addSpriteFramesWithFile(plistName, textureName);
    }
    auto frames = cache.framesOfSheet(plistName);
    sheetFrames_.insert(sheetFrames_.end(), frames.begin(), frames.end());
}

Ref<Sprite> Screen::getBottomSprite() const
{
    auto s = Sprite::create(
        addImageSuffix(geometry_.isIpad ? "home_bottom-ipad.png" : "home_bottom.png"));
    if (s) {
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
    }
    return s;
}

bool Screen::isTouchSpriteTouchPoint(const Node* sprite, Vec2 point)
{
    if (!sprite) {
        return false;
    }
    const Size s = sprite->contentSize();
    const Vec2 p = sprite->position(), a = sprite->anchorPoint();
    // The box is worked out from position, anchor and size alone, so `point` must be in the
    // coordinates of the sprite's parent, and scale or rotation do not count. A 40 x 20 sprite at
    // (100, 50) with anchor (0.5, 0.5) gives a box from (80, 40) to (120, 60).
    return Rect(p.x - a.x * s.width, p.y - a.y * s.height, s.width, s.height).containsStrict(point);
}

void Screen::spriteFadeIn(Node* node)
{
    if (node) {
        node->runAction(FadeIn::create(1.0f));
    }
}

void Screen::playEffect(const std::string& name)
{
    if (status()->effectSoundOn) {
        AudioEngine::instance().playEffect(name);
    }
}

void Screen::playBackground(const std::string& name, bool loop)
{
    if (status()->bgMusicOn) {
        AudioEngine::instance().playBackgroundMusic(name, loop);
    }
}

} // namespace pilo

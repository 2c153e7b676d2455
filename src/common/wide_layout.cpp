/*
 * Keeps pictures in step with the window's shape, as a portrait or a wide variant. keepWideVariant
 * records a sprite with its portrait texture and wide name, and fitToWindowShape brings the
 * recorded sprites up to date. It sets isWideLayout first, because the picture and bottom bar
 * steps read it, and calls layoutForWindow and fillLetterbox last, once the pictures are chosen.
 */
#include "common/host_services.h"
#include "common/screen.h"
#include "engine/log.h"
#include "engine/resources/texture_cache.h"

#include <algorithm>

namespace pilo {
namespace {

// "home_bg-ipad.jpg" and "home_bg.jpg" both become "home_bg_wide.jpg": one wide picture
// serves every wide window, whatever the portrait one was made for.
std::string wideNameOf(std::string name)
{
    if (const auto ipad = name.find("-ipad"); ipad != std::string::npos) {
        name.erase(ipad, 5);
    }
    const auto dot = name.find('.');
    return dot == std::string::npos ? name + "_wide" : name.insert(dot, "_wide");
}

} // namespace

Texture* Screen::wideTexture(const std::string& name)
{
    Texture* t = TextureCache::instance().addImage(name);
    // A missing wide picture leaves the portrait one with its letterbox: said once.
    if (!t && missingWide_.insert(name).second) {
        PILO_LOGW("screen", "wide picture %s is missing; the portrait one stays", name.c_str());
    }
    return t;
}

bool Screen::holds(const Node* node) const
{
    // Climbs the parents until it meets this screen or runs out, so a null or detached node gives
    // false.
    while (node && node != this) {
        node = node->parent();
    }
    return node == this;
}

void Screen::keepWideVariant(Sprite* picture, const std::string& name)
{
    if (!picture) {
        return;
    }
    auto it = std::find_if(widePictures_.begin(), widePictures_.end(),
                           [picture](const WidePicture& p) { return p.sprite.get() == picture; });
    if (it == widePictures_.end()) {
        // The record holds a reference, so the sprite's pointer stays valid for the holds test
        // after its panel is gone.
        widePictures_.push_back({Ref<Sprite>(picture), nullptr, {}});
        it = widePictures_.end() - 1;
    }
    // The sprite must show its portrait picture at this point: whatever texture it has now is the
    // one restored when the layout is no longer wide.
    it->portrait = picture->texture();
    it->wideName = addImageSuffix(wideNameOf(name));
    showWideVariant(*it);
}

void Screen::showWideVariant(WidePicture& picture)
{
    Texture* wanted = picture.portrait.get();
    if (isWideLayout) {
        if (Texture* wide = wideTexture(picture.wideName)) {
            wanted = wide;
        }
    }
    if (wanted && picture.sprite->texture() != wanted) {
        picture.sprite->setTexture(wanted);
    }
}

Sprite* Screen::addBackground(const std::string& name)
{
    auto bg = Sprite::create(addImageSuffix(name));
    if (!bg || !designNode) {
        return nullptr;
    }
    bg->setPosition(base(160, 240));
    designNode->addChild(bg, 0);
    bgSprite = bg;
    // The plain name goes in, since keepWideVariant adds the wide tag and the suffix itself.
    keepWideVariant(bg.get(), name);
    return bg.get();
}

Sprite* Screen::addBottomBar()
{
    auto bar = getBottomSprite();
    if (!bar || !visibleNode) {
        return nullptr;
    }
    visibleNode->addChild(bar, 0);
    bottomBar_ = bar.get();
    // Saved before placeBottomBar can swap in the wide picture, so that the swap can be undone
    // later.
    bottomBarPortrait_ = bar->texture();
    placeBottomBar();
    return bottomBar_;
}

void Screen::placeBottomBar()
{
    if (!bottomBar_ || !visibleNode) {
        return;
    }
    Texture* wide = isWideLayout ? wideTexture(addImageSuffix("home_bottom_wide.png")) : nullptr;
    if (!wide) {
        if (bottomBarPortrait_ && bottomBar_->texture() != bottomBarPortrait_.get()) {
            bottomBar_->setTexture(bottomBarPortrait_.get());
        }
        bottomBar_->setAnchorPoint({0, 0});
        bottomBar_->setPosition(0, 0);
        bottomBar_->setScaleX(1);
        return;
    }
    if (bottomBar_->texture() != wide) {
        bottomBar_->setTexture(wide);
    }
    // Centred under the design area; a window wider than the picture stretches it.
    const float width = visibleNode->contentSize().width;
    bottomBar_->setAnchorPoint({0.5f, 0});
    bottomBar_->setPosition(width / 2, 0);
    // A width of 1200 over a picture of 1000 gives a scale of 1.2; a narrower window keeps 1 and
    // lets the picture overhang.
    bottomBar_->setScaleX(std::max(1.0f, width / bottomBar_->contentSize().width));
}

void Screen::fitToWindowShape()
{
    isWideLayout = isDesktopHost() && geometry_.screenSize.width >= geometry_.screenSize.height;
    // Pictures taken down with their panel (a closed pause panel) are let go.
    std::erase_if(widePictures_, [this](const WidePicture& p) { return !holds(p.sprite.get()); });
    for (WidePicture& p : widePictures_) {
        showWideVariant(p);
    }
    placeBottomBar();
    layoutForWindow();
    fillLetterbox();
}

} // namespace pilo

#pragma once

#include "common/game_status.h"
#include "common/router.h"
#include "common/screen_geometry.h"
#include "engine/geometry.h"
#include "engine/scene.h"
#include "engine/sprite.h"

#include <set>
#include <string>
#include <vector>

namespace pilo {

// The base layer of every screen: fits the 320 x 480 design grid to the window,
// names images for the resolution, plays sound under the player's switches and takes
// the routes between screens.
class Screen : public LayerColor {
public:
    ~Screen() override = default;
    virtual bool init();

    // --- screen geometry (set by setScreenSize, followed by refitToWindow)
    const ScreenGeometry& geometry() const { return geometry_; }
    Node* screenNode = nullptr;
    Node* designNode = nullptr;
    Node* visibleNode = nullptr;
    Ref<Sprite> bgSprite;

    void setScreenSize();
    // After a window resize: the design resolution and the pictures chosen at init stay;
    // the scale and the visible area follow the new window, as setScreenSize fits them.
    void refitToWindow();
    // The name of the variant made for this resolution ("-hd" above 640 pixels). It is
    // fixed by setScreenSize: the sheets a screen loaded keep their names after a resize.
    std::string addImageSuffix(const std::string& name) const
    {
        return geometry_.addImageSuffix(name);
    }
    Vec2 base(float x, float y) const { return geometry_.base(x, y); }

    Ref<Sprite> getBottomSprite() const;
    static bool isTouchSpriteTouchPoint(const Node* sprite, Vec2 point);
    void spriteFadeIn(Node* node);
    void playEffect(const std::string& name);
    void playBackground(const std::string& name, bool loop);
    // The effect and music levels: the desktop player's, full elsewhere.
    static void applyVolumes();

    // --- routes between screens, with their debounce
    Router& router() { return router_; }
    const Router& router() const { return router_; }

    // --- wide windows
    // A desktop window at least as wide as it is high: the screens draw their wide
    // pictures across it and keep their buttons by the design area, which stays in the
    // middle. Other hosts and portrait windows keep the portrait layout. Set each time
    // the screen fits itself to the window (on entering it and after a resize).
    bool isWideLayout = false;
    // Remembers a picture drawn across the window (named before the suffix rule, as
    // "home_bg.jpg" or "home_bg-ipad.jpg"): wide windows show its "_wide" variant
    // ("home_bg_wide.jpg") in its place, at the same anchor and position. A picture
    // given again takes its new name; the texture it shows now is its portrait one.
    void keepWideVariant(Sprite* picture, const std::string& name);
    // The screen's background (a name before the suffix rule) at the middle of the design
    // area, z 0, kept as bgSprite with its wide variant; null when it does not load.
    Sprite* addBackground(const std::string& name);
    // The bottom bar from getBottomSprite(), added to the visible node; wide windows
    // centre the wide bar under the design area.
    Sprite* addBottomBar();
    Sprite* bottomBar() const { return bottomBar_; }
    // Chooses the portrait or the wide layout for the window as it is now.
    void fitToWindowShape();

    // Fills the window beyond the background (a window of another shape than the game's)
    // with the background's own edge rows and columns, stretched.
    void fillLetterbox();
    // A screen built before a resize fits itself to the window when it enters.
    void onEnter() override;
    void onExit() override;
    // Loads a sprite sheet (names already suffixed; no texture name: the sheet's own)
    // and keeps its frames until the screen exits, so that no clean-up of unused frames,
    // run by a screen leaving or arriving, drops one this screen looks up later.
    void loadSheet(const std::string& plistName, const std::string& textureName = {});

    // --- utilities
    static int kpGetInt(const std::string& text);
    static double getCurrentTime(); // monotonic milliseconds
    static int getLocale();

protected:
    Screen() = default;
    // Places what depends on the window's shape, once the pictures are chosen (see
    // isWideLayout); runs on entering and after every resize.
    virtual void layoutForWindow() {}
    // The teardown of a screen that leaves: the tree built under the design node goes,
    // and with it the pointers into it. Screens call it from onExit before Screen's.
    void dropDesignTree();
    GameStatus* status() const { return GameStatus::sharedInstance(); }

private:
    void takeRoute(Ref<Scene> scene);

    struct WidePicture {
        Ref<Sprite> sprite;
        Ref<Texture> portrait;
        std::string wideName; // suffixed
    };
    void showWideVariant(WidePicture& picture);
    void placeBottomBar();
    Texture* wideTexture(const std::string& name);
    bool holds(const Node* node) const;

    ScreenGeometry geometry_;
    Router router_{*this};
    std::vector<Ref<SpriteFrame>> sheetFrames_;
    std::vector<WidePicture> widePictures_;
    Sprite* bottomBar_ = nullptr;
    Ref<Texture> bottomBarPortrait_;
    std::set<std::string> missingWide_;
};

// Builds a screen of the given kind and wraps it in create()'s pattern.
template <class T> Ref<T> createScreen()
{
    Ref<T> layer(new T);
    if (!layer->init()) {
        return nullptr;
    }
    return layer;
}

} // namespace pilo

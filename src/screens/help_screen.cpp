/*
 * Shows a full-page help picture with a home button and, on a desktop host, a second button that
 * swaps the picture for a page of key caps. init builds the background, bottom bar and menu; a
 * press of the second button runs toggleKeysPage, which changes the background's texture and adds
 * or removes a layer of caps over it. keysPage_ is both the handle to that layer and the record of
 * which page shows: null means the game's page. onExit lets go of the design tree and this handle
 * before the base class's exit.
 */
#include "screens/help_screen.h"

#include "common/desktop_settings.h"
#include "common/host_services.h"
#include "common/key_caps.h"
#include "engine/menu.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "screens/screen_parts.h"

namespace pilo {

Ref<Scene> Help::scene()
{
    return screens::sceneWith(create());
}

Ref<Help> Help::create()
{
    return createScreen<Help>();
}

std::string Help::pagePicture(bool korean, bool ipad)
{
    if (korean) {
        return ipad ? "help_kr-ipad.jpg" : "help_kr.jpg";
    }
    return ipad ? "help_en-ipad.jpg" : "help_en.jpg";
}

std::string Help::keysPagePicture(bool korean, bool ipad)
{
    if (korean) {
        return ipad ? "help_keys_kr-ipad.jpg" : "help_keys_kr.jpg";
    }
    return ipad ? "help_keys_en-ipad.jpg" : "help_keys_en.jpg";
}

bool Help::init()
{
    if (!Screen::init()) {
        return false;
    }
    // Locale 1 gives the Korean picture, any other value the English one.
    addBackground(pagePicture(getLocale() == 1, geometry().isIpad));
    addBottomBar();
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    if (auto home = screens::makeButton(
            addImageSuffix("result_home.png"), addImageSuffix("result_home_on.png"),
            [this](Object*) { moveToMenuScene(); }, base(245, 65))) {
        menu->addItem(home);
    }
    if (isDesktopHost()) {
        if (auto keys = screens::makeButton(
                addImageSuffix("help_keys_bt.png"), addImageSuffix("help_keys_bt_on.png"),
                [this](Object*) { toggleKeysPage(); }, base(75, 65))) {
            menu->addItem(keys);
        }
    }
    designNode->addChild(menu, 0);
    return true;
}

void Help::toggleKeysPage()
{
    playEffect("sound/button_click.mp3");
    const bool korean = getLocale() == 1;
    const bool toKeys = keysPage_ == nullptr;
    const std::string name = toKeys ? keysPagePicture(korean, geometry().isIpad)
                                    : pagePicture(korean, geometry().isIpad);
    if (Texture* page = TextureCache::instance().addImage(addImageSuffix(name)); page && bgSprite) {
        bgSprite->setTexture(page);
        keepWideVariant(bgSprite, name);
    }
    if (!toKeys) {
        keysPage_->removeFromParent(true);
        keysPage_ = nullptr;
        return;
    }
    auto layer = Node::create();
    // Loaded again at each opening, so the caps follow the keys as they are stored now.
    const auto settings = DesktopSettings::load(SettingsStore::instance());
    std::vector<std::string> shown;
    for (int a = 0; a < kKeyActionCount; ++a) {
        shown.push_back(settings.keyFor(KeyAction(a)));
    }
    shown.insert(shown.end(), std::begin(kFixedKeys), std::end(kFixedKeys));
    for (size_t row = 0; row < shown.size(); ++row) {
        // R given to an action does that instead of restarting.
        if (row >= size_t(kKeyActionCount) && settings.actionFor(shown[row]) &&
            shown[row] != "escape") {
            // The row stays blank rather than closing up, because the height below comes from the
            // index: escape keeps its place whether or not r shows.
            continue;
        }
        if (auto cap = keyCap(*this, shown[row])) {
            // Row 0 stands at 384 and each next one 30 lower, so row 2 is at 324.
            cap->setPosition(base(kKeyCapX, kKeyRowTop - kKeyRowStep * float(row)));
            layer->addChild(cap);
        }
    }
    designNode->addChild(layer, 1);
    keysPage_ = layer;
}

void Help::moveToMenuScene()
{
    playEffect("sound/button_click.mp3");
    router().goMenu();
}

void Help::onExit()
{
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    dropDesignTree();
    // This count would otherwise keep the layer alive after the tree has let go of it.
    keysPage_ = nullptr;
    Screen::onExit();
}

} // namespace pilo

#include "screens/help_screen.h"

#include "engine/menu.h"
#include "engine/resources/sprite_frame_cache.h"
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

bool Help::init()
{
    if (!Common::init()) {
        return false;
    }
    bgSprite = screens::addSprite(
        designNode, Sprite::create(addImageSuffix(pagePicture(getLocale() == 1, isIpad))),
        base(160, 240), 0);
    if (auto bottom = getBottomSprite()) {
        visibleNode->addChild(bottom, 0);
    }
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    if (auto home = screens::makeButton(
            addImageSuffix("result_home.png"), addImageSuffix("result_home_on.png"),
            [this](Object*) { moveToMenuScene(); }, base(245, 65))) {
        menu->addItem(home);
    }
    designNode->addChild(menu, 0);
    return true;
}

void Help::moveToMenuScene()
{
    playEffect("sound/button_click.mp3");
    goMenu();
}

void Help::onExit()
{
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    dropDesignTree();
    Common::onExit();
}

} // namespace pilo

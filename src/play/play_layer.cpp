#include "play/play_layer.h"

#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace pilo {
namespace {
constexpr const char* kTag = "play";
}

Ref<Scene> PlayLayer::scene()
{
    return Game::sceneWith<PlayLayer>();
}

void PlayLayer::onExit()
{
    stopRepeats();
    dropPlayTree();
    Game::onExit();
}

void PlayLayer::dropPlayTree()
{
    // The held nodes go with the tree: none may keep a picture past the texture sweep of
    // the exit, nor look shown after a quit.
    static_cast<PlayNodes&>(*this) = {};
    boardSprite = nullptr;
    dropDesignTree();
}

bool PlayLayer::pictureExists(const std::string& file)
{
    auto& files = FileUtils::instance();
    if (TextureCache::instance().textureForKey(file) ||
        files.isFileExist(files.fullPathForFilename(file))) {
        return true; // a file that does not decode is reported by the loader
    }
    if (reportedMissing_.insert(file).second) {
        PILO_LOGW(kTag, "picture %s is missing; left out", file.c_str());
    }
    return false;
}

Ref<Sprite> PlayLayer::picture(const std::string& name)
{
    const std::string file = addImageSuffix(name);
    return pictureExists(file) ? Sprite::create(file) : nullptr;
}

Ref<Sprite> PlayLayer::pictureOrEmpty(const std::string& name)
{
    Ref<Sprite> s = picture(name);
    return s ? s : Sprite::create();
}

Ref<Sprite> PlayLayer::frame(const std::string& name)
{
    const std::string frameName = addImageSuffix(name);
    if (SpriteFrameCache::instance().spriteFrameByName(frameName)) {
        return Sprite::createWithSpriteFrameName(frameName);
    }
    if (reportedMissing_.insert(frameName).second) {
        PILO_LOGW(kTag, "sprite frame %s is missing; left out", frameName.c_str());
    }
    return nullptr;
}

Ref<MenuItemImage> PlayLayer::menuItem(const std::string& normal, const std::string& selected,
                                       void (PlayLayer::*handler)(), Vec2 basePosition)
{
    const std::string normalFile = addImageSuffix(normal);
    const std::string selectedFile = addImageSuffix(selected);
    if (!pictureExists(normalFile)) {
        return nullptr; // no button without its face
    }
    // Without its pressed picture the button shows its face while pressed.
    auto item = MenuItemImage::create(normalFile, pictureExists(selectedFile) ? selectedFile : "",
                                      [this, handler](Object*) { (this->*handler)(); });
    if (item) {
        item->setPosition(base(basePosition.x, basePosition.y));
    }
    return item;
}

void PlayLayer::click()
{
    playEffect("sound/button_click.mp3");
}

} // namespace pilo

/*
 * Looks up pictures, sprite frames and buttons so that a missing asset costs only that one item.
 * Names get the screen's suffix first, then the caches or files are checked before anything is
 * created, and a failed check is logged once per name.
 */
#include "play/play_pictures.h"

#include "common/screen.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace pilo {
namespace {
constexpr const char* kTag = "play";
}

bool PlayPictures::pictureExists(const std::string& file)
{
    auto& files = FileUtils::instance();
    // The texture cache is asked first, so a picture already loaded passes without a file search.
    if (TextureCache::instance().textureForKey(file) ||
        files.isFileExist(files.fullPathForFilename(file))) {
        return true; // a file that does not decode is reported by the loader
    }
    if (reportOnce(file)) {
        PILO_LOGW(kTag, "picture %s is missing; left out", file.c_str());
    }
    return false;
}

Ref<Sprite> PlayPictures::picture(const std::string& name)
{
    const std::string file = screen_.addImageSuffix(name);
    return pictureExists(file) ? Sprite::create(file) : nullptr;
}

// For callers that need a node to run actions on: an empty sprite stands in, and picture still
// logs the miss.
Ref<Sprite> PlayPictures::pictureOrEmpty(const std::string& name)
{
    Ref<Sprite> s = picture(name);
    return s ? s : Sprite::create();
}

Ref<Sprite> PlayPictures::frame(const std::string& name)
{
    const std::string frameName = screen_.addImageSuffix(name);
    // Only the frame cache is asked, so the sheet that holds the frame must be loaded before this
    // call.
    if (SpriteFrameCache::instance().spriteFrameByName(frameName)) {
        return Sprite::createWithSpriteFrameName(frameName);
    }
    if (reportOnce(frameName)) {
        PILO_LOGW(kTag, "sprite frame %s is missing; left out", frameName.c_str());
    }
    return nullptr;
}

Ref<MenuItemImage> PlayPictures::menuItem(const std::string& normal, const std::string& selected,
                                          std::function<void()> handler, Vec2 basePosition)
{
    const std::string normalFile = screen_.addImageSuffix(normal);
    const std::string selectedFile = screen_.addImageSuffix(selected);
    if (!pictureExists(normalFile)) {
        return nullptr; // no button without its face
    }
    // Without its pressed picture the button shows its face while pressed.
    auto item = MenuItemImage::create(normalFile, pictureExists(selectedFile) ? selectedFile : "",
                                      [handler = std::move(handler)](Object*) { handler(); });
    if (item) {
        item->setPosition(screen_.base(basePosition.x, basePosition.y));
    }
    return item;
}

} // namespace pilo

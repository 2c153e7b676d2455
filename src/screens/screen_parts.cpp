/*
 * Lets screens add pictures and buttons without testing each load themselves: a null sprite,
 * parent or button comes back as null, and only one that exists is positioned.
 */
#include "screens/screen_parts.h"

namespace pilo::screens {

Sprite* addSprite(Node* parent, const Ref<Sprite>& sprite, Vec2 position, int z, int tag)
{
    if (!sprite || !parent) {
        return nullptr;
    }
    sprite->setPosition(position);
    parent->addChild(sprite, z, tag);
    return sprite.get();
}

Ref<MenuItemImage> makeButton(const std::string& normal, const std::string& pressed,
                              MenuItem::Callback callback, Vec2 position)
{
    auto item = MenuItemImage::create(normal, pressed, std::move(callback));
    if (item) {
        item->setPosition(position);
    }
    return item;
}

} // namespace pilo::screens

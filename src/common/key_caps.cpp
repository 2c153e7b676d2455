#include "common/key_caps.h"

#include "common/screen.h"
#include "engine/sprite.h"

namespace pilo {

Ref<Node> keyCap(const Screen& screen, const std::string& keyName)
{
    return Sprite::create(screen.addImageSuffix("key_" + keyName + ".png"));
}

Ref<Node> pictureRow(const std::vector<Ref<Node>>& pictures, float gap)
{
    auto row = Node::create();
    float x = 0, height = 0;
    for (const auto& picture : pictures) {
        if (!picture) {
            continue;
        }
        const Size s = picture->contentSize();
        picture->setAnchorPoint({0, 0.5f});
        picture->setPosition(x, 0);
        row->addChild(picture);
        x += s.width + gap;
        height = std::max(height, s.height);
    }
    // The loop adds a gap after the last picture too: widths 20 and 30 with gap 4 leave x at 58,
    // so the row is 54 wide.
    const float width = x > 0 ? x - gap : 0;
    for (const auto& child : row->children()) {
        child->setPosition(child->position().x - width / 2, 0);
    }
    row->setContentSize({width, height});
    return row;
}

} // namespace pilo

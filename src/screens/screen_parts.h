#pragma once

#include "common/screen.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"

#include <string>

namespace pilo::screens {

// Places a loaded sprite under `parent` and returns it; a picture that did not load
// (already logged by the loader) is left out and gives null, so the screen goes on.
Sprite* addSprite(Node* parent, const Ref<Sprite>& sprite, Vec2 position, int z,
                  int tag = Node::kNoTag);

// A button showing `pressed` while held; null when its picture did not load.
Ref<MenuItemImage> makeButton(const std::string& normal, const std::string& pressed,
                              MenuItem::Callback callback, Vec2 position);

// The screen layer alone in a new scene, or null when the layer failed to build.
template <class T> Ref<Scene> sceneWith(Ref<T> layer)
{
    if (!layer) {
        return nullptr;
    }
    auto scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

} // namespace pilo::screens

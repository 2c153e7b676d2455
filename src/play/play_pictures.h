#pragma once

#include "engine/geometry.h"
#include "engine/menu.h"
#include "engine/sprite.h"

#include <functional>
#include <set>
#include <string>

namespace pilo {

class Screen;

// The play screen's pictures by name. Every name passes through the screen's
// addImageSuffix; a missing picture or frame gives null and one log line per name.
class PlayPictures {
public:
    explicit PlayPictures(const Screen& screen) : screen_(screen) {}

    bool pictureExists(const std::string& file); // file: a name already suffixed
    Ref<Sprite> picture(const std::string& name);
    Ref<Sprite> pictureOrEmpty(const std::string& name);
    Ref<Sprite> frame(const std::string& name);
    // A button at a place in base units; null without its face.
    Ref<MenuItemImage> menuItem(const std::string& normal, const std::string& selected,
                                std::function<void()> handler, Vec2 basePosition);
    // True the first time a fault of this name is reported.
    bool reportOnce(const std::string& what) { return reported_.insert(what).second; }

private:
    const Screen& screen_;
    std::set<std::string> reported_;
};

} // namespace pilo

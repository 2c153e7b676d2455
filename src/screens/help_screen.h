#pragma once

#include "common/common.h"
#include "engine/scene.h"

#include <string>

namespace pilo {

// One picture explaining the game, Korean or English by the device language.
class Help : public Common {
public:
    static Ref<Scene> scene();
    static Ref<Help> create();
    ~Help() override = default;
    bool init() override;
    void onExit() override;

    void moveToMenuScene();

    // The page picture before the resolution suffix.
    static std::string pagePicture(bool korean, bool ipad);
};

} // namespace pilo

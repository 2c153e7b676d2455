#pragma once

#include "common/screen.h"
#include "engine/scene.h"

#include <string>

namespace pilo {

// One picture explaining the game, Korean or English by the device language. On the
// desktop a second page lists the player's keys.
class Help : public Screen {
public:
    static Ref<Scene> scene();
    static Ref<Help> create();
    ~Help() override = default;
    bool init() override;
    void onExit() override;

    void moveToMenuScene();
    // The desktop's page of the player's keys, in place of the page of the game; and back.
    void toggleKeysPage();
    bool showsKeysPage() const { return keysPage_ != nullptr; }

    static constexpr float kKeyRowTop = 384, kKeyRowStep = 30, kKeyCapX = 236;
    // After the actions' rows, the program's own keys: restart in play, quit on the menu.
    static constexpr const char* kFixedKeys[] = {"r", "escape"};

    // The page picture before the resolution suffix.
    static std::string pagePicture(bool korean, bool ipad);
    static std::string keysPagePicture(bool korean, bool ipad);

private:
    // The keys page while it shows, held by count until the screen lets go of it.
    Ref<Node> keysPage_;
};

} // namespace pilo

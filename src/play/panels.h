#pragma once

#include "common/focus_ring.h"
#include "common/press_again.h"
#include "engine/menu.h"
#include "engine/sprite.h"

#include <vector>

namespace pilo {

class PlayLayer;

// The panels over the play: the classic result, the action stage's result and the pause
// panel, with the handlers of their buttons (resume, retry, next stage, quit).
class Panels {
public:
    explicit Panels(PlayLayer& layer) : layer_(layer) {}

    void displayClassicResult();
    void displayActionResult();
    void selPauseMenu();
    void selDoResume();
    void selDoRetry();
    void selDoNextActionStage();
    void selQuitGame();
    // The restart key: a game under way (opening, playing or paused) asks first and
    // restarts on a second press within two seconds; an ended one restarts at once.
    void restartKey();

    // The panel on show (a result or the pause panel), or null.
    Sprite* popupLayer() const { return nodes_.popup.get(); }
    // Only a panel's buttons take the focus: in play the keys steer, and once play has
    // ended the pause button under the end banner does nothing.
    std::vector<focus::Entry> focusEntries() { return focus::menuEntries(nodes_.popup.get()); }

    void release() { nodes_ = {}; }

private:
    Ref<Sprite> resultBackground(bool confetti);
    Ref<MenuItemImage> button(const char* normal, const char* pressed, void (Panels::*handler)(),
                              Vec2 basePosition);

    PlayLayer& layer_;
    SecondPress restartPress_;
    struct Nodes {
        Ref<Sprite> popup;
        Ref<Menu> pauseMenu;
    } nodes_;
};

} // namespace pilo

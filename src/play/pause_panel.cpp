/*
 * Opens and closes the pause panel and runs its buttons, along with the retry, next stage and quit
 * of the result panels. Panels keeps the panel's nodes itself; it reaches the game state, touch
 * and sound through layer_, the play menu and held presses through the layer's controls, and
 * screen changes through its router. The paused flag and the director's pause are set together,
 * and each way out of the pause panel must undo both.
 */
#include "common/host_services.h"
#include "common/screen_registry.h"
#include "engine/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "play/panels.h"
#include "play/pause_key_hint.h"
#include "play/play_layer.h"

namespace pilo {

// The check covers both uses of nodes_.popup: a second pause would replace the panel on show, and
// after the end the slot belongs to a result.
void Panels::selPauseMenu()
{
    GameState& s = layer_.state();
    if (s.paused || s.playEnded) {
        return;
    }
    // The panel takes every touch and key, so no release reaches the controls until it
    // closes: whatever is held now ends here.
    Controls& controls = layer_.controls();
    controls.endPresses();
    controls.setPlayMenuTouch(false);
    layer_.setTouchEnabled(false);
    layer_.click();
    s.paused = true;
    Director::instance().pause();

    auto popup = Sprite::create();
    popup->setPosition(0, 0);
    nodes_.popup = popup;
    // Korean devices get the panel's Korean words, as the menu's.
    const bool korean = Screen::getLocale() == 1;
    const bool ipad = layer_.geometry().isIpad;
    const char* dimmer = korean ? (ipad ? "game_pause_bg_kr-ipad.png" : "game_pause_bg_kr.png")
                                : (ipad ? "game_pause_bg-ipad.png" : "game_pause_bg.png");
    if (auto bg = layer_.pictures().picture(dimmer)) {
        bg->setPosition(layer_.base(160, 240));
        popup->addChild(bg);
        layer_.keepWideVariant(bg, dimmer);
    }
    // The handlers are Panels members, while y is a height in design units, falling by 60 from one
    // button to the next.
    struct Button {
        const char *normal, *pressed, *normalKr, *pressedKr;
        void (Panels::*handler)();
        float y;
    };
    static constexpr Button kButtons[] = {
        {"game_pause_resume.png", "game_pause_resume_on.png", "game_pause_resume_kr.png",
         "game_pause_resume_on_kr.png", &Panels::selDoResume, 300},
        {"game_pause_retry.png", "game_pause_retry_on.png", "game_pause_retry_kr.png",
         "game_pause_retry_on_kr.png", &Panels::selDoRetry, 240},
        {"game_pause_quit.png", "game_pause_quit_on.png", "game_pause_quit_kr.png",
         "game_pause_quit_on_kr.png", &Panels::selQuitGame, 180},
    };
    auto menu = Menu::create();
    for (const Button& b : kButtons) {
        if (auto item = button(korean ? b.normalKr : b.normal, korean ? b.pressedKr : b.pressed,
                               b.handler, {160, b.y})) {
            menu->addItem(item);
        }
    }
    menu->setPosition(0, 0);
    popup->addChild(menu);
    nodes_.pauseMenu = menu;
    if (isDesktopHost()) {
        addPauseKeyHint(layer_, popup);
    }
    layer_.designNode->addChild(popup, 12);
}

void Panels::selDoResume()
{
    layer_.click();
    layer_.setTouchEnabled(true);
    layer_.controls().setPlayMenuTouch(true);
    if (Sprite* popup = nodes_.popup) {
        popup->removeAllChildren(true);
        popup->removeFromParent(true);
        // popupLayer() and focusEntries() read this, so it must be null once the panel has left
        // the tree.
        nodes_.popup = nullptr;
        nodes_.pauseMenu = nullptr;
    }
    layer_.state().paused = false;
    Director::instance().resume();
}

// Serves the retry buttons and is also the last step of restartKey. The carried score is cleared
// and the play stopped before the router is asked for the new screen.
void Panels::selDoRetry()
{
    if (!layer_.router().isAvailable()) {
        return;
    }
    layer_.click();
    layer_.controls().setPlayMenuTouch(true);
    layer_.clearAllLevelSetting();
    layer_.state().paused = false;
    Director::instance().resume();
    layer_.router().setAvailableClick();
    layer_.stopPlayForLeaving();
    layer_.router().goClassic();
}

void Panels::restartKey()
{
    const GameState& s = layer_.state();
    // The order of the test matters: after the end, press() is skipped and one key press restarts.
    if (!s.playEnded && !restartPress_.press(Screen::getCurrentTime())) {
        // Over the panel while paused: the paused director would never take the hint away.
        Node* parent = s.paused && nodes_.popup ? nodes_.popup.get() : layer_.designNode;
        showPressAgainHint(layer_, parent, "hint_restart_en.png", "hint_restart_kr.png",
                           {160, 440});
        return;
    }
    selDoRetry();
}

void Panels::selDoNextActionStage()
{
    if (!layer_.router().isAvailable()) {
        return;
    }
    layer_.click();
    GameState& s = layer_.state();
    s.paused = false;
    layer_.clearAllLevelSetting();
    // clearAllLevelSetting leaves stage as it was, so this counts on from the stage just played: 4
    // becomes 5.
    GameStatus::sharedInstance()->stage = s.stage + 1;
    layer_.router().setAvailableClick();
    // Through the registry, so whoever builds play screens (the replay recorder) sees it.
    if (auto next = buildScreen(ScreenId::Play)) {
        Director::instance().replaceScene(next);
    }
}

void Panels::selQuitGame()
{
    if (!layer_.router().isAvailable()) {
        return;
    }
    layer_.click();
    layer_.controls().setPlayMenuTouch(true);
    GameState& s = layer_.state();
    s.paused = false;
    // Stopped while the director may still be paused, so that resuming it cannot run another step
    // of the old game.
    layer_.stopPlayForLeaving();
    Director::instance().resume();
    layer_.clearAllLevelSetting();
    layer_.router().setAvailableClick();
    // s still refers to the layer's state, and the clearing above resets the score but not
    // actionMode, so the choice of screen holds.
    if (s.actionMode) {
        layer_.router().goAction();
    } else {
        layer_.router().goMenu();
    }
    layer_.controls().stopRepeats();
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    // This also empties nodes_ through release(), so no panel looks shown after the quit.
    layer_.dropPlayTree();
    layer_.designNode->stopAllActions();
}

} // namespace pilo

#pragma once

#include "common/focus_ring.h"
#include "common/screen.h"
#include "core/game_state.h"
#include "engine/touch.h"
#include "play/board_view.h"
#include "play/controls.h"
#include "play/panels.h"
#include "play/play_pictures.h"
#include "play/read_outs.h"
#include "play/stage_clock.h"

namespace pilo {

// The play layer: one per classic level or action stage, always tag 99 of its scene,
// where the host finds it. It owns the rules (its GameState, the one record of the
// game), steps them once a frame and runs the player's operations on them, and hands
// what each did to the part of the screen that shows it: the board view, the read-outs,
// the stage clock and the panels; the controls turn presses into its operations.
class PlayLayer : public Screen, public focus::FocusOrder {
public:
    static constexpr int kSceneTag = 99;

    static Ref<Scene> scene();
    ~PlayLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The rules: the read-outs, the panels, the host's status code and the results read
    // them.
    GameState& state() { return state_; }
    const GameState& state() const { return state_; }

    BoardView& board() { return board_; }
    ReadOuts& readOuts() { return readOuts_; }
    Controls& controls() { return controls_; }
    StageClock& stageClock() { return stageClock_; }
    Panels& panels() { return panels_; }
    PlayPictures& pictures() { return pictures_; }
    const BoardView& board() const { return board_; }
    const Controls& controls() const { return controls_; }
    const StageClock& stageClock() const { return stageClock_; }
    const Panels& panels() const { return panels_; }

    // --- the player's operations, each one rules operation at the engine's time
    void move(int dx);
    void turn();
    void softDrop();
    void hardDrop();
    void hold();
    // Their timer forms: a swipe's repeat and a held drop.
    void moveLeftStep(float) { move(-1); }
    void moveRightStep(float) { move(1); }
    void softDropStep(float) { softDrop(); }

    // --- the rules' own operations, for the flow, tests and tools
    void fix();
    void deal();     // a block of the rules' block type at its spawn place
    void dealNext(); // the queue's first type
    void rise();
    void gameOver();
    void levelClear();
    // A preset cell (stages, tests): into the rules' board with its sprite.
    void placeCell(int row, int column, int type);

    // --- level flow
    void startGame();
    void moveToNextLevel();
    void clearAllLevelSetting();
    // Before a route away: the screen stays live through the fade, so nothing of its
    // opening or play may act on the game status the next screen has reset.
    void stopPlayForLeaving();
    // Takes the design tree down and lets go of every node the parts hold into it.
    void dropPlayTree();
    void click();

    void touchesBegan(const TouchSet& touches) override { controls_.touchesBegan(touches); }
    void touchesMoved(const TouchSet& touches) override { controls_.touchesMoved(touches); }
    void touchesEnded(const TouchSet& touches) override { controls_.touchesEnded(touches); }
    void touchesCancelled(const TouchSet& touches) override { controls_.touchesCancelled(touches); }
    std::vector<focus::Entry> focusEntries() override { return panels_.focusEntries(); }

protected:
    void layoutForWindow() override { controls_.placePad(); }

private:
    // Runs one rules operation at the engine's time, then shows what it did.
    // op(GameState&, GameEvents&) appends to a buffer the layer keeps, so a fall step
    // allocates nothing.
    template <class Op> void play(Op&& op)
    {
        GameEvents events;
        events.swap(spareEvents_); // a nested call finds none and makes its own
        events.clear();
        state_.clock = getCurrentTime();
        op(state_, events);
        present(events);
        spareEvents_.swap(events);
    }
    // Hands each event to the part that shows it.
    void present(const GameEvents& events);
    void buildField();
    void loadSheets();
    // The opening: the level banner (classic), then ready/go, then play.
    void displayReadyGoImage(float dt = 0);
    void playReadyGoSound();
    // Once a frame while a game runs: the rules' fall step, rising lines and stage clock.
    void stepRules(float dt);
    void endLevel(bool success);
    void startEndAnimation(bool success);
    void endAnimationFinished(bool success);

    GameState state_;
    GameEvents spareEvents_;
    PlayPictures pictures_{*this};
    BoardView board_{*this, state_};
    ReadOuts readOuts_{*this, pictures_, state_};
    StageClock stageClock_{*this, pictures_, state_, board_, readOuts_};
    Controls controls_{*this};
    Panels panels_{*this};
};

} // namespace pilo

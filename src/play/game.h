#pragma once

#include "common/common.h"
#include "core/game_state.h"

#include <array>
#include <string>
#include <vector>

namespace pilo {

// The play layer: one per classic level or action stage, always tag 99 of its scene.
// The rules live in its GameState; this class runs them from its timers and controls
// and turns what they report into sprites, actions and sounds. The pictures and
// controls around the board are virtual so the play screen can supply them; the
// versions here draw only the board and keep the opening's timing.
class Game : public Common {
public:
    static constexpr int kSceneTag = 99;
    // Combo pictures in the design node: the end banner takes their place.
    static constexpr int kComboTag = 12;
    static constexpr int kRows = GameState::kRows;
    static constexpr int kColumns = GameState::kColumns;

    // A new scene holding a plain Game (the full play screen registers its own).
    static Ref<Scene> scene();
    static Ref<Game> create();
    template <class T> static Ref<Scene> sceneWith()
    {
        Ref<T> layer = createScreen<T>();
        if (!layer) {
            return nullptr;
        }
        auto s = Scene::create();
        s->addChild(layer, 0, kSceneTag);
        return s;
    }

    Game() = default;
    ~Game() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // --- level flow
    void initLevel();
    void startGame();
    void playSound();
    void gameOver();
    void levelClear();
    void displayLevelUpFail();
    void displayLevelUpSuccess();
    void selLevelEndAnimaition(Node* bar);
    void moveToNextLevel();
    void clearAllLevelSetting();
    // Before a route away: the screen stays live through the fade, so nothing of its
    // opening or play may act on the game status the next screen has reset.
    void stopPlayForLeaving();

    // --- blocks
    int setBlockType();
    void createBlockPool();
    void createBlock();
    bool canMakeMoreBlocks() const { return state_.canMakeMoreBlocks(); }
    void currentBlockHold();

    // --- motion
    bool canMoveLeft() const { return state_.canMoveLeft(); }
    bool canMoveRight() const { return state_.canMoveRight(); }
    bool canMoveDown() const { return state_.canMoveDown(); }
    bool canRotate() const { return state_.canRotate(); }
    // The preview sits where the block lands, so this holds only while it is stale.
    bool forecastCanMoveDown() const { return rules::canFall(state_, state_.landing()); }
    void blockMoveLeft();
    void blockMoveRight();
    void blockMoveDown(float dt = 0);
    void scheduleMoveDown(float dt = 0);
    void blockFall();
    void blockRotate();
    void checkForeCast();
    // Timer form of blockMoveLeft/Right, for the swipe repeat of the controls.
    void blockMoveLeftStep(float) { blockMoveLeft(); }
    void blockMoveRightStep(float) { blockMoveRight(); }

    // --- board
    void fixCellAtMatrix();
    // The fly-off of the sprites of one cleared row; the rules have removed it.
    void clearLine(int row, const std::array<int, kColumns>& spins);
    void createUpBlock(float dt = 0);

    // --- presentation, filled in by the play screen
    virtual void displayGameBgImage();
    virtual void displayHoldButton() {}
    virtual void displayNextBlock() {}
    virtual void createJoystick() {}
    virtual void displayLevelLabel() {}
    virtual void displayScoreLabel() {}
    virtual void displayLineLabel() {}
    virtual void displayLabelImage();
    virtual void displayReadyGoImage(float dt = 0);
    virtual void displayComboImage() {}
    virtual void createActionBlock() {}
    virtual void displayStageTimer() {}
    // The stage clock as the rules have it, after each of its seconds.
    virtual void displayStageClock() {}
    virtual void displayClassicResult() {}
    virtual void displayActionResult() {}
    virtual void selPauseMenu() {}
    void removeSprite(Node* node);
    void spriteMoveFinished(Node* node);

    // The rules: the one record of this game's play, which the read-outs, the panels,
    // the host's status code and the results read.
    GameState& state() { return state_; }
    const GameState& state() const { return state_; }
    // The board's cell types, row 0 at the bottom; rows from 18 up are out of play.
    const std::vector<GameState::Row>& matrix() const { return state_.grid; }

    GameStatus* gameStatus = nullptr;
    Ref<Sprite> boardSprite;
    std::vector<Ref<Sprite>> endBars;

    // The sprite of a board cell (rows past the play area included); null when empty.
    Sprite* cellSprite(int row, int column) const;
    const std::vector<Ref<Sprite>>& blockSprites() const { return blockSprites_; }
    const std::vector<Ref<Sprite>>& forecastSprites() const { return forecastSprites_; }
    // Where a cell's sprite sits inside the board, in design units.
    Vec2 cellPosition(int column, int row) const;
    // A sprite of the colour's frame, colour + 1 (blocks and preset stage cells); an
    // empty sprite (and one log line) when the frame is missing, so the rules still run.
    Ref<Sprite> makeCellSprite(int colour) const;
    // The rising lines' stone, frame 10. Their cells share type 10 with the stage
    // colour 10, which is drawn with frame 11, so the frame is chosen by who makes it.
    Ref<Sprite> makeRisingLineSprite() const;
    // A preset cell (stages, tests): into the rules' board with its sprite.
    void placeCell(int row, int column, int type);
    // Sets the board cell's sprite anew from the rules' board, after a test or a tool
    // wrote into it directly.
    void refreshCell(int row, int column);

protected:
    // "game_bg_box.png" at its place in the design node, as boardSprite.
    void createBoardSprite();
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

private:
    // Once a frame while a game runs: the rules' fall step, rising lines and stage clock.
    void stepRules(float dt);
    void present(const GameEvents& events);
    void placeBlock(const rules::Piece& piece);
    void dealSprites(const rules::Piece& piece);
    void fixSprites(const rules::Piece& piece);
    void riseSprites(const GameState::Row& row);
    void removeBlockSprites();
    void removeForecastSprites();
    void endLevel(bool success);
    void startEndAnimation(bool success);
    void endAnimationFinished(bool success);
    Ref<Sprite> spriteOrEmpty(const std::string& name) const;
    Ref<Sprite> cellSpriteOfFrame(int number) const;

    static constexpr int kRisingLineFrame = 10;

    GameState state_;
    // One row of sprites per row of the rules' board, in step with it.
    std::vector<std::array<Ref<Sprite>, kColumns>> cellSprites_;
    std::vector<Ref<Sprite>> blockSprites_;
    std::vector<Ref<Sprite>> forecastSprites_;
    GameEvents spareEvents_;
    mutable bool warnedMissingFrame_ = false;
};

} // namespace pilo

#pragma once

#include "common/common.h"
#include "core/game_cell.h"

#include <string>
#include <vector>

namespace pilo {

// The play layer: one per classic level or action stage, always tag 99 of its scene.
// This class holds the rules (the board, blocks, motion, the play loop and scoring).
// The pictures and controls around them are virtual so the play screen can supply
// them; the versions here draw only the board and keep the opening's timing.
class Game : public Common {
public:
    static constexpr int kSceneTag = 99;
    static constexpr int kRows = 18;
    static constexpr int kColumns = 10;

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
    ~Game() override = default;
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
    bool canMakeMoreBlocks() const;
    void currentBlockHold();

    // --- motion
    bool canMoveLeft() const;
    bool canMoveRight() const;
    bool canMoveDown() const;
    bool canRotate() const;
    bool forecastCanMoveDown() const;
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
    void clearLine();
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
    virtual void decreaseStageTime(float) {}
    virtual void displayClassicResult() {}
    virtual void displayActionResult() {}
    virtual void selPauseMenu() {}
    void removeSprite(Node* node);
    void spriteMoveFinished(Node* node);

    // --- state (public: the play screen, the host bridge and the autoplayer read it)
    GameStatus* gameStatus = nullptr;
    std::vector<std::vector<Ref<GameCell>>> matrix;
    std::vector<Ref<GameCell>> blockCells;
    std::vector<Ref<GameCell>> forecastCells;
    std::vector<Ref<GameCell>> workRow;
    std::vector<int> blockQueue;
    std::vector<Ref<Sprite>> endBars;
    GameCell* firstCell = nullptr;
    GameCell* secondCell = nullptr;
    GameCell* thirdCell = nullptr;
    int rotateAngle = 0;
    int remainLines = 0;
    float fallInterval = 0;
    int upBlockInterval = 0;
    int upBlockLimit = 0;
    int upBlockCounter = 0;
    int scanRow = 0;
    bool holdUsed = false;
    bool stageCleared = false;
    bool comboReady = false;
    int comboCount = 0;
    double comboTime = 0; // milliseconds of getCurrentTime()

    Sprite* boardSprite = nullptr;

    // Where a cell's sprite sits inside the board, in design units.
    Vec2 cellPosition(int column, int row) const;
    // A sprite of the colour's frame, colour + 1 (blocks and preset stage cells); an
    // empty sprite (and one log line) when the frame is missing, so the rules still run.
    Ref<Sprite> makeCellSprite(int colour) const;
    // The rising lines' stone, frame 10. Their cells share type 10 with the stage
    // colour 10, which is drawn with frame 11, so the frame is chosen by who makes it.
    Ref<Sprite> makeRisingLineSprite() const;
    // The matrix cell at (row, column) of the play area; null outside it.
    GameCell* cellAt(int row, int column) const;

protected:
    // "game_bg_box.png" at its place in the design node, as boardSprite.
    void createBoardSprite();

private:
    void placeSprite(GameCell& cell) const;
    void moveBlockBy(int dx, int dy);
    void moveForecastDown();
    void scoreFix(int cleared);
    void startEndAnimation(bool success);
    void endAnimationFinished(bool success);
    bool blockOverlapsStack() const;
    bool liftBlock();
    void addRisingRow();
    Ref<Sprite> spriteOrEmpty(const std::string& name) const;
    Ref<Sprite> cellSpriteOfFrame(int number) const;

    static constexpr int kRisingLineFrame = 10;

    bool dealing_ = false; // inside createBlock: its own spawn test settles overlaps
    mutable bool warnedMissingFrame_ = false;
};

} // namespace pilo

/*
 * Sets up one level or stage and keeps a sprite for each filled cell of the rules' board. On init
 * it copies the menus' or the previous level's choice from the shared GameStatus into its own
 * GameState, publishes that state through gameStatus->play, and then builds the screen through
 * virtual display calls. Cells are drawn from the rules' grid, so the grid is written first and
 * the sprite is made from it. The display versions here keep the opening's timing when a subclass
 * supplies no pictures.
 */
#include "play/game.h"

#include "common/screen_registry.h"
#include "engine/actions/actions.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

#include <algorithm>

namespace pilo {

Ref<Scene> Game::scene()
{
    return sceneWith<Game>();
}

Ref<Game> Game::create()
{
    return createScreen<Game>();
}

bool Game::init()
{
    if (!Common::init()) {
        return false;
    }
    setTouchEnabled(true);
    gameStatus = GameStatus::sharedInstance();

    // The game the menus chose, or the next level's start carried from the level before.
    state_ = GameState(RuleRandom([] { return random32(); }));
    state_.actionMode = gameStatus->actionMode;
    state_.stage = gameStatus->stage;
    state_.level = gameStatus->startLevel;
    state_.score = gameStatus->startScore;
    state_.lines = gameStatus->startLines;
    state_.waitingStart = true;
    state_.clock = getCurrentTime();
    state_.begin();
    gameStatus->play = &state_;
    // One sprite row for each grid row, set up before any display call can place a cell.
    cellSprites_.assign(state_.grid.size(), {});
    displayGameBgImage();
    displayHoldButton();
    playBackground("sound/gamebgm.mp3", true);
    // Action stages go straight to ready and go; classic levels reach it two seconds later through
    // displayLabelImage.
    if (state_.actionMode) {
        createActionBlock();
        displayStageTimer();
        displayReadyGoImage();
    } else {
        displayLevelLabel();
        displayScoreLabel();
        displayLabelImage();
    }
    displayLineLabel();
    return true;
}

void Game::onEnter()
{
    Common::onEnter();
    // Set again because another play layer built since init would have pointed this at its own
    // state.
    gameStatus->play = &state_;
}

void Game::onExit()
{
    // The sprite references and the design tree go before the texture sweep, since a texture still
    // held by a sprite counts as used. With the rows cleared and the board null, cellSprite and
    // refreshCell find nothing to act on.
    cellSprites_.clear();
    blockSprites_.clear();
    forecastSprites_.clear();
    endBars.clear();
    dropDesignTree();
    boardSprite = nullptr;
    TextureCache::instance().removeUnusedTextures();
    Common::onExit();
}

Game::~Game()
{
    // When the next level is built before this layer dies, the pointer already belongs to the new
    // one and must be left alone.
    if (gameStatus && gameStatus->play == &state_) {
        gameStatus->play = nullptr;
    }
}

void Game::initLevel()
{
    state_.initLevel();
}

int Game::setBlockType()
{
    return state_.drawType();
}

Vec2 Game::cellPosition(int column, int row) const
{
    // Cell centres lie 19 units apart: column 3, row 2 is at (15 + 57, 16 + 38) = (72, 54) before
    // base() scales it.
    return base(15.0f + 19.0f * column, 16.0f + 19.0f * row);
}

Sprite* Game::cellSprite(int row, int column) const
{
    if (row < 0 || row >= int(cellSprites_.size()) || column < 0 || column >= kColumns) {
        return nullptr;
    }
    return cellSprites_[size_t(row)][size_t(column)].get();
}

void Game::placeCell(int row, int column, int type)
{
    state_.setCell(row, column, type);
    refreshCell(row, column);
}

// Replaces the sprite with whatever the grid now holds. An empty cell, or a call without a board,
// leaves the slot null.
void Game::refreshCell(int row, int column)
{
    if (row < 0 || row >= int(cellSprites_.size()) || column < 0 || column >= kColumns) {
        return;
    }
    auto& slot = cellSprites_[size_t(row)][size_t(column)];
    if (slot) {
        slot->removeFromParent(true); // a later cell at the same place wins
        slot = nullptr;
    }
    const int type = state_.grid[size_t(row)][size_t(column)];
    if (type == GameState::kEmpty || !boardSprite) {
        return;
    }
    slot = makeCellSprite(type);
    // Rows above the play area are drawn on its top row.
    slot->setPosition(cellPosition(column, std::min(row, kRows - 1)));
    boardSprite->addChild(slot, 7);
}

Ref<Sprite> Game::makeCellSprite(int colour) const
{
    return cellSpriteOfFrame(colour + 1);
}

Ref<Sprite> Game::makeRisingLineSprite() const
{
    return cellSpriteOfFrame(kRisingLineFrame);
}

// Does not return null for a missing frame, so callers can position the result unchecked. The
// warning is given once for each layer, whichever frame is missing first.
Ref<Sprite> Game::cellSpriteOfFrame(int number) const
{
    char name[32];
    std::snprintf(name, sizeof name, "game_box_%02d.png", number);
    const std::string frame = addImageSuffix(name);
    if (SpriteFrameCache::instance().spriteFrameByName(frame)) {
        return Sprite::createWithSpriteFrameName(frame);
    }
    if (!warnedMissingFrame_) {
        warnedMissingFrame_ = true;
        PILO_LOGW("game", "cell frame %s is missing; cells are drawn empty", frame.c_str());
    }
    return Sprite::create();
}

Ref<Sprite> Game::spriteOrEmpty(const std::string& name) const
{
    Ref<Sprite> s = Sprite::create(addImageSuffix(name));
    return s ? s : Sprite::create();
}

void Game::removeSprite(Node* node)
{
    if (node) {
        node->removeFromParent(true);
    }
}

// For direct children of the design node, such as the combo picture; children of the board go
// through removeSprite.
void Game::spriteMoveFinished(Node* node)
{
    if (node && designNode) {
        designNode->removeChild(node, true);
    }
}

void Game::createBoardSprite()
{
    // The rules put every cell into the board, so it exists even without its picture.
    auto board = Sprite::create(addImageSuffix("game_bg_box.png"));
    if (!board) {
        board = Sprite::create();
        // The size matters even with nothing drawn, because the anchor is a fraction of it: a
        // width of 201 puts the left edge at 160 - 100.5 = 59.5, and a zero width would move every
        // cell half a board to the right.
        board->setContentSize({201 * factorX, 360 * factorY});
    }
    board->setAnchorPoint({0.5f, 0});
    board->setPosition(base(160, 113));
    designNode->addChild(board, 4);
    boardSprite = board;
}

void Game::displayGameBgImage()
{
    createBoardSprite();
    displayNextBlock();
    createJoystick();
}

void Game::displayLabelImage()
{
    scheduleOnce(&Game::displayReadyGoImage, 2.0f);
}

void Game::displayReadyGoImage(float)
{
    // The opening's timing without its pictures: the sound at 0.5 s, play at 2.65 s.
    runAction(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { playSound(); }),
                          DelayTime::create(2.15f), CallFunc::create([this] { startGame(); })}));
}

void Game::playSound()
{
    playEffect("sound/readygo.wav");
}

} // namespace pilo

/*
 * Sets up and tears down the play screen and supplies its cell sprites. init fills the board and
 * the block queue before it creates pictures, then starts a timed opening that ends in startGame.
 * Classic and action mode share this path but differ in level rules, labels and the delay before
 * the opening. onExit drops cells and nodes before it purges textures.
 */
#include "core/game.h"

#include "common/screen_registry.h"
#include "engine/actions/actions.h"
#include "engine/log.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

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
    // The status object is shared, so flags left by an earlier game are reset here.
    gameStatus->playEnded = false;
    gameStatus->waitingStart = true;

    matrix.clear();
    // Every position gets a cell object up front, so an empty square is still a GameCell and not a
    // null entry.
    for (int r = 0; r < kRows; ++r) {
        auto& row = matrix.emplace_back();
        for (int c = 0; c < kColumns; ++c) {
            row.push_back(GameCell::create());
        }
    }
    // The queue is filled before displayGameBgImage calls displayNextBlock.
    for (int i = 0; i < 4; ++i) {
        blockQueue.push_back(setBlockType());
    }
    initLevel();
    displayGameBgImage();
    displayHoldButton();
    playBackground("sound/gamebgm.mp3", true);
    if (gameStatus->actionMode) {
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
}

void Game::onExit()
{
    // References go first, so textures that only this screen held count as unused when
    // removeUnusedTextures runs. With the matrix empty, cellAt returns null for every position.
    for (auto& row : matrix) {
        row.clear();
    }
    matrix.clear();
    blockCells.clear();
    forecastCells.clear();
    workRow.clear();
    blockQueue.clear();
    endBars.clear();
    firstCell = secondCell = thirdCell = nullptr;
    if (designNode) {
        designNode->removeAllChildren(true);
    }
    boardSprite = nullptr;
    TextureCache::instance().removeUnusedTextures();
    Common::onExit();
}

void Game::initLevel()
{
    const int level = gameStatus->level;
    // Action mode ignores the level here and leaves the upBlock values untouched.
    if (gameStatus->actionMode) {
        remainLines = 10;
        fallInterval = 1.0f;
        return;
    }
    remainLines = level + 4;
    // Level 10 gives 0.5 and level 18 gives 0.1, where the fixed floor takes over without a jump;
    // an unbounded formula would reach zero at level 20.
    fallInterval = level <= 18 ? static_cast<float>(1.0 - 0.05 * level) : 0.1f;
    // Level 10 gives an interval of 30 and a limit of 30. Both formulas meet their fixed values,
    // 10 and 20, at level 20.
    upBlockInterval = level <= 20 ? 2 * (25 - level) : 10;
    upBlockLimit = level <= 20 ? 40 - level : 20;
}

Vec2 Game::cellPosition(int column, int row) const
{
    // Cells are 19 base units apart, so column 3, row 2 lies at (72, 54); rows count upwards.
    return base(15.0f + 19.0f * column, 16.0f + 19.0f * row);
}

GameCell* Game::cellAt(int row, int column) const
{
    // The matrix size is checked too, because the matrix is empty before init and after onExit.
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns || row >= int(matrix.size())) {
        return nullptr;
    }
    return matrix[size_t(row)][size_t(column)].get();
}

Ref<Sprite> Game::makeCellSprite(int colour) const
{
    // Colours count from 0 and frames from 1, so colour 0 uses "game_box_01.png".
    return cellSpriteOfFrame(colour + 1);
}

Ref<Sprite> Game::makeRisingLineSprite() const
{
    return cellSpriteOfFrame(kRisingLineFrame);
}

Ref<Sprite> Game::cellSpriteOfFrame(int number) const
{
    char name[32];
    std::snprintf(name, sizeof name, "game_box_%02d.png", number);
    const std::string frame = addImageSuffix(name);
    if (SpriteFrameCache::instance().spriteFrameByName(frame)) {
        return Sprite::createWithSpriteFrameName(frame);
    }
    // One warning is enough; without the flag each further cell would log the same line.
    if (!warnedMissingFrame_) {
        warnedMissingFrame_ = true;
        PILO_LOGW("game", "cell frame %s is missing; cells are drawn empty", frame.c_str());
    }
    // An empty sprite lets callers position and attach the result without a null check.
    return Sprite::create();
}

Ref<Sprite> Game::spriteOrEmpty(const std::string& name) const
{
    Ref<Sprite> s = Sprite::create(addImageSuffix(name));
    return s ? s : Sprite::create();
}

void Game::placeSprite(GameCell& cell) const
{
    // The cell's x is its column and y its row; after changing either, call this to move the
    // picture.
    if (cell.sprite) {
        cell.sprite->setPosition(cellPosition(cell.x, cell.y));
    }
}

void Game::removeSprite(Node* node)
{
    if (node) {
        node->removeFromParent(true);
    }
}

void Game::spriteMoveFinished(Node* node)
{
    // Removes only from designNode, whereas removeSprite detaches a node from whichever parent it
    // has.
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
        // The empty sprite has no picture to size it, so it gets 201 x 360 base units, or 402 x
        // 720 at factor 2, for the anchor to work on.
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
    // Classic play waits 2 s here and 2.65 s in the opening, 4.65 s in all; action mode calls the
    // opening directly from init.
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

/*
 * Moves, turns and drops the falling block. The rules functions decide on a copy of its
 * coordinates against the matrix; if they agree, the live cells and sprites follow and
 * checkForeCast puts the preview at the new landing place. A block that can go no lower is handed
 * to fixCellAtMatrix, which deals the next block or ends play, so code after that call must not
 * count on the old blockCells.
 */
#include "core/game.h"
#include "core/motion_rules.h"
#include "engine/actions/actions.h"

namespace pilo {
namespace {

// Shows the matrix to the rules functions. A place outside the board counts as not empty, so walls
// and floor stop a block as filled cells do. The falling block is not in the matrix until it is
// fixed and so cannot collide with itself.
struct MatrixBoard {
    const Game& game;
    bool empty(int row, int column) const
    {
        const GameCell* m = game.cellAt(row, column);
        return m && m->isEmpty();
    }
};

// Cell order is kept, so index i of a computed piece belongs to index i of the source list.
rules::Piece pieceOf(const std::vector<Ref<GameCell>>& cells, int type)
{
    rules::Piece p;
    p.type = type;
    p.count = int(std::min<size_t>(cells.size(), 3));
    for (int i = 0; i < p.count; ++i) {
        p.cells[size_t(i)] = {cells[size_t(i)]->x, cells[size_t(i)]->y};
    }
    return p;
}

} // namespace

bool Game::canMoveLeft() const
{
    return rules::canShift(MatrixBoard{*this}, pieceOf(blockCells, gameStatus->blockType), -1);
}

bool Game::canMoveRight() const
{
    return rules::canShift(MatrixBoard{*this}, pieceOf(blockCells, gameStatus->blockType), 1);
}

bool Game::canMoveDown() const
{
    return rules::canFall(MatrixBoard{*this}, pieceOf(blockCells, gameStatus->blockType));
}

bool Game::forecastCanMoveDown() const
{
    return rules::canFall(MatrixBoard{*this}, pieceOf(forecastCells, gameStatus->blockType));
}

// Tests the staged willX and willY, not the current place.
bool Game::canRotate() const
{
    const MatrixBoard board{*this};
    for (const auto& c : blockCells) {
        if (!board.empty(c->willY, c->willX)) {
            return false;
        }
    }
    return true;
}

// Makes no test of its own; callers check the step for the whole block first.
void Game::moveBlockBy(int dx, int dy)
{
    for (auto& c : blockCells) {
        c->x += dx;
        c->y += dy;
        placeSprite(*c);
    }
}

void Game::blockMoveLeft()
{
    if (!gameStatus->playing || !canMoveLeft()) {
        return;
    }
    moveBlockBy(-1, 0);
    playEffect("sound/move.wav");
    checkForeCast();
}

void Game::blockMoveRight()
{
    if (!gameStatus->playing || !canMoveRight()) {
        return;
    }
    moveBlockBy(1, 0);
    playEffect("sound/move.wav");
    checkForeCast();
}

// A block that has just come to rest can still be shifted or turned, because the fix waits for the
// next call that finds no room.
void Game::blockMoveDown(float)
{
    if (!gameStatus->playing || gameStatus->playEnded || gameStatus->paused) {
        return;
    }
    if (canMoveDown()) {
        moveBlockBy(0, -1);
        checkForeCast();
    } else {
        fixCellAtMatrix();
    }
}

void Game::scheduleMoveDown(float)
{
    blockMoveDown();
}

void Game::blockFall()
{
    if (!gameStatus->playing || gameStatus->playEnded) {
        return;
    }
    while (canMoveDown()) {
        moveBlockBy(0, -1);
    }
    if (boardSprite) {
        // The board dips by 20 units and returns to y 113. The fix below does not wait for these
        // 0.4 seconds.
        boardSprite->runAction(EaseBounceOut::create(Sequence::create(
            {MoveTo::create(0.2f, base(160, 93)), MoveTo::create(0.2f, base(160, 113))})));
    }
    playEffect("sound/fall.mp3");
    fixCellAtMatrix();
}

void Game::blockRotate()
{
    if (!gameStatus->playing || blockCells.empty()) {
        return;
    }
    // The fourth turn leaves 360, which becomes 0 again here.
    rotateAngle %= 360;
    const rules::Piece now = pieceOf(blockCells, gameStatus->blockType);
    rules::Piece target;
    // Refused: a target still off the board (two columns past a wall, or below the
    // floor) or on an occupied cell. rotateAngle keeps its value, so the next attempt
    // uses the same offsets.
    if (!rules::rotateTargets(MatrixBoard{*this}, now, rotateAngle, target)) {
        return;
    }
    // The targets were accepted as a whole, so a turn moves the complete block or nothing.
    for (size_t i = 0; i < blockCells.size(); ++i) {
        auto& c = blockCells[i];
        c->setWillRotatePosition();
        c->willX = target.cells[i].x;
        c->willY = target.cells[i].y;
        c->setRotationPosition();
        placeSprite(*c);
    }
    rotateAngle += 90;
    playEffect("sound/rotate_01.wav");
    checkForeCast();
}

void Game::checkForeCast()
{
    // The loop below pairs the two lists by index, so they must be of equal length.
    if (!gameStatus->forecastOn || forecastCells.size() != blockCells.size() ||
        blockCells.empty()) {
        return;
    }
    const rules::Piece landing =
        rules::dropped(MatrixBoard{*this}, pieceOf(blockCells, gameStatus->blockType));
    for (size_t i = 0; i < forecastCells.size(); ++i) {
        forecastCells[i]->x = landing.cells[i].x;
        forecastCells[i]->y = landing.cells[i].y;
        placeSprite(*forecastCells[i]);
    }
}

} // namespace pilo

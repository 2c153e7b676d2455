#include <algorithm>

#include "core/block_shapes.h"
#include "core/game.h"
#include "engine/actions/actions.h"

namespace pilo {
namespace {

template <class Cells, class Test> bool canAllMoveDown(const Cells& cells, int blockType, Test empty)
{
    if (cells.empty()) {
        return false;
    }
    for (const auto& c : cells) {
        if (c->y == 0) {
            return false;
        }
        if (blockType != 0) {
            if (!empty(c->y - 1, c->x)) {
                return false;
            }
            continue;
        }
        // The single cell sinks through the stack to the lowest hole of its column.
        bool anyHole = false;
        for (int r = 0; r < c->y && !anyHole; ++r) {
            anyHole = empty(r, c->x);
        }
        if (!anyHole) {
            return false;
        }
    }
    return true;
}

} // namespace

bool Game::canMoveLeft() const
{
    return !blockCells.empty() && std::all_of(blockCells.begin(), blockCells.end(), [&](auto& c) {
        const GameCell* m = cellAt(c->y, c->x - 1);
        return c->x > 0 && m && m->isEmpty();
    });
}

bool Game::canMoveRight() const
{
    return !blockCells.empty() && std::all_of(blockCells.begin(), blockCells.end(), [&](auto& c) {
        const GameCell* m = cellAt(c->y, c->x + 1);
        return c->x < kColumns - 1 && m && m->isEmpty();
    });
}

bool Game::canMoveDown() const
{
    return canAllMoveDown(blockCells, gameStatus->blockType, [&](int r, int col) {
        const GameCell* m = cellAt(r, col);
        return m && m->isEmpty();
    });
}

bool Game::forecastCanMoveDown() const
{
    return canAllMoveDown(forecastCells, gameStatus->blockType, [&](int r, int col) {
        const GameCell* m = cellAt(r, col);
        return m && m->isEmpty();
    });
}

bool Game::canRotate() const
{
    return std::all_of(blockCells.begin(), blockCells.end(), [&](auto& c) {
        const GameCell* m = cellAt(c->willY, c->willX);
        return m && m->isEmpty();
    });
}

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
        boardSprite->runAction(EaseBounceOut::create(
            Sequence::create({MoveTo::create(0.2f, base(160, 93)), MoveTo::create(0.2f, base(160, 113))})));
    }
    playEffect("sound/fall.mp3");
    fixCellAtMatrix();
}

void Game::blockRotate()
{
    if (!gameStatus->playing || blockCells.empty()) {
        return;
    }
    rotateAngle %= 360;
    const int type = gameStatus->blockType;
    const auto& offsets = blocks::kRotation[size_t(type)][size_t(rotateAngle / 90)];
    for (size_t i = 0; i < blockCells.size(); ++i) {
        auto& c = blockCells[i];
        c->setWillRotatePosition();
        c->willX += offsets[i].x;
        c->willY += offsets[i].y;
    }
    int minX = kColumns, maxX = -1, maxY = -1;
    for (auto& c : blockCells) {
        minX = std::min(minX, c->willX);
        maxX = std::max(maxX, c->willX);
        maxY = std::max(maxY, c->willY);
    }
    const int dx = minX == -1 ? 1 : (maxX == kColumns ? -1 : 0);
    const int dy = maxY == kRows ? -1 : (maxY == kRows + 1 ? -2 : 0);
    for (auto& c : blockCells) {
        c->willX += dx;
        c->willY += dy;
    }
    // A target still off the board (two columns past a wall, or below the floor) is
    // refused, as is one on an occupied cell. The single cell has no targets of its
    // own and always turns, even while it sinks through the stack.
    if (type != 0 && !canRotate()) {
        return;
    }
    for (auto& c : blockCells) {
        c->setRotationPosition();
        placeSprite(*c);
    }
    rotateAngle += 90;
    playEffect("sound/rotate_01.wav");
    checkForeCast();
}

void Game::checkForeCast()
{
    if (!gameStatus->forecastOn || forecastCells.size() != blockCells.size() ||
        blockCells.empty()) {
        return;
    }
    for (size_t i = 0; i < blockCells.size(); ++i) {
        forecastCells[i]->x = blockCells[i]->x;
        forecastCells[i]->y = blockCells[i]->y;
    }
    while (forecastCanMoveDown()) {
        for (auto& f : forecastCells) {
            --f->y;
        }
    }
    for (auto& f : forecastCells) {
        placeSprite(*f);
    }
}

} // namespace pilo

/*
 * Deals the falling block: a new type is drawn into the queue, the front type becomes the block,
 * and fresh cells with sprites are built at the spawn place. fixCellAtMatrix starts the next deal,
 * as does a hold. Queue slots 0 to 3 are the upcoming types and slot 4, once present, is the held
 * one. A deal without room ends the game.
 */
#include "core/block_shapes.h"
#include "core/game.h"
#include "engine/random.h"

namespace pilo {

// A locked 5 or 8 is drawn again, not replaced by a fixed type. Classic level 6, for example, lets
// 5 through but still redraws 8.
int Game::setBlockType()
{
    const bool action = gameStatus->actionMode;
    const bool lock5 = action ? gameStatus->stage < 4 : gameStatus->level < 5;
    const bool lock8 = action ? gameStatus->stage < 6 : gameStatus->level < 8;
    int r = int(random32() % 9);
    while ((r == 5 && lock5) || (r == 8 && lock8)) {
        r = int(random32() % 9);
    }
    return r;
}

void Game::createBlockPool()
{
    gameStatus->blockType = blockQueue.front();
    blockQueue.erase(blockQueue.begin());
    // With a held block, removing the front leaves it at index 3; inserting at 3 pushes it back to
    // slot 4. Without one, the new type goes at the end.
    blockQueue.insert(blockQueue.begin() + std::min<size_t>(3, blockQueue.size()), setBlockType());
    createBlock();
    displayNextBlock();
}

void Game::createBlock()
{
    blockCells.clear();
    for (auto& f : forecastCells) {
        if (f->sprite) {
            f->sprite->removeFromParent(true);
        }
    }
    forecastCells.clear();
    rotateAngle = 0;

    const int type = gameStatus->blockType;
    const auto& shape = blocks::kSpawn[size_t(type)];
    const int z = shape.count == 2 ? 7 : 4;
    GameCell* slots[3] = {};
    for (int i = 0; i < shape.count; ++i) {
        auto cell = GameCell::create();
        cell->type = type;
        cell->x = shape.cells[size_t(i)].x;
        cell->y = shape.cells[size_t(i)].y;
        cell->sprite = makeCellSprite(type);
        placeSprite(*cell);
        boardSprite->addChild(cell->sprite, z);
        slots[i] = cell;
        blockCells.push_back(cell);
    }
    firstCell = slots[0];
    secondCell = slots[1];
    thirdCell = slots[2];

    if (gameStatus->forecastOn) {
        for (const auto& b : blockCells) {
            auto f = GameCell::create();
            f->type = type;
            f->x = b->x;
            f->y = b->y;
            f->sprite = makeCellSprite(type);
            f->sprite->setOpacity(80);
            placeSprite(*f);
            boardSprite->addChild(f->sprite, 4);
            forecastCells.push_back(f);
        }
    }

    if (!gameStatus->actionMode) {
        // With a limit of 20, twenty deals count up and the twenty-first raises rows, before the
        // spawn test below looks at the board.
        if (upBlockCounter < upBlockLimit) {
            ++upBlockCounter;
        } else {
            dealing_ = true;
            createUpBlock();
            dealing_ = false;
            upBlockCounter = 0;
        }
    }
    if (!canMakeMoreBlocks()) {
        gameOver();
        return;
    }
    checkForeCast();
    gameStatus->playing = true;
    if (!gameStatus->actionMode) {
        gameStatus->score += 2;
        displayScoreLabel();
    }
}

bool Game::canMakeMoreBlocks() const
{
    for (const auto& c : blockCells) {
        const GameCell* m = cellAt(c->y, c->x);
        if (!m || !m->isEmpty()) {
            return false;
        }
    }
    return true;
}

void Game::currentBlockHold()
{
    if (holdUsed) {
        return;
    }
    const bool firstHold = blockQueue.size() == 4;
    if (firstHold) {
        blockQueue.push_back(gameStatus->blockType);
    } else {
        std::swap(blockQueue[4], gameStatus->blockType);
    }
    // Clearing the list only lets go of the cells; their sprites are still children of the board.
    for (auto& c : blockCells) {
        if (c->sprite) {
            c->sprite->removeFromParent(true);
        }
    }
    blockCells.clear();
    firstCell = secondCell = thirdCell = nullptr;
    // A swap deals through createBlock, which does not redraw the queue, so the newly held type
    // has to be shown here.
    displayNextBlock();
    if (firstHold) {
        createBlockPool();
    } else {
        createBlock();
    }
    holdUsed = true;
    checkForeCast();
}

} // namespace pilo

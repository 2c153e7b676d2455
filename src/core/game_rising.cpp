/*
 * Pushes rows up from the floor, either on the timer set by startGame or from createBlock once
 * enough blocks were dealt. After each row the falling block is lifted if the stack rose into it.
 * The matrix grows by one row each time, and rows beyond the play area stay stored until cleared
 * lines bring them down.
 */
#include "core/game.h"
#include "engine/random.h"

namespace pilo {

void Game::createUpBlock(float)
{
    if (!gameStatus->playing || gameStatus->paused) {
        return;
    }
    const int level = gameStatus->level;
    // Levels up to 5 get one row, 6 to 15 one or two, 16 to 20 two, and later ones one to three.
    int n = 1;
    if (level >= 6 && level <= 15) {
        n = 1 + int(random32() % 2);
    } else if (level >= 16 && level <= 20) {
        n = 2;
    } else if (level > 20) {
        n = 1 + int(random32() % 3);
    }
    for (int i = 0; i < n; ++i) {
        addRisingRow();
        // The falling block is not part of the stack; keep it out of the cells that
        // just rose into it, or the next fix would cover them.
        if (blockOverlapsStack() && !liftBlock()) {
            // gameOver empties blockCells, and createBlock's spawn test passes on an empty list.
            // Ending the game here during a deal would let createBlock set playing to true again.
            if (!dealing_) {
                gameOver();
                return;
            }
            break;
        }
    }
    playEffect("sound/upblock.wav");
    checkForeCast();
}

void Game::addRisingRow()
{
    // Indexes here are those before the insert at the end, so the cells of row 0 get y 1.
    for (int r = 0; r < kRows - 1 && r < int(matrix.size()); ++r) {
        for (auto& c : matrix[size_t(r)]) {
            if (!c->isEmpty()) {
                ++c->y;
                placeSprite(*c);
            }
        }
    }
    std::vector<Ref<GameCell>> row;
    for (int c = 0; c < kColumns; ++c) {
        row.push_back(GameCell::create());
    }
    // Seven to nine filled cells leave a gap, so a new row cannot arrive complete and the search
    // for a free column can end.
    const int filled = 7 + int(random32() % 3);
    for (int k = 0; k < filled; ++k) {
        int col = int(random32() % 10);
        while (!row[size_t(col)]->isEmpty()) {
            col = int(random32() % 10);
        }
        auto& cell = row[size_t(col)];
        cell->type = GameCell::kRisingLine;
        cell->x = col;
        cell->y = 0;
        cell->sprite = makeRisingLineSprite();
        placeSprite(*cell);
        if (boardSprite) {
            boardSprite->addChild(cell->sprite, 7);
        }
    }
    matrix.insert(matrix.begin(), std::move(row));
}

bool Game::blockOverlapsStack() const
{
    for (const auto& c : blockCells) {
        const GameCell* m = cellAt(c->y, c->x);
        if (!m || m->isEmpty()) {
            continue;
        }
        if (gameStatus->blockType != 0) {
            return true;
        }
        // The single cell may pass over the stack; it is stuck only with no hole below.
        bool hole = false;
        for (int r = 0; r < c->y && !hole; ++r) {
            const GameCell* below = cellAt(r, c->x);
            hole = below && below->isEmpty();
        }
        if (!hole) {
            return true;
        }
    }
    return false;
}

// Tries the smallest lift first and moves nothing unless the whole block fits. cellAt gives null
// above the play area, so the block cannot be lifted out of it.
bool Game::liftBlock()
{
    for (int k = 1; k < kRows; ++k) {
        bool fits = true;
        for (const auto& c : blockCells) {
            const GameCell* m = cellAt(c->y + k, c->x);
            if (!m || !m->isEmpty()) {
                fits = false;
                break;
            }
        }
        if (fits) {
            for (auto& c : blockCells) {
                c->y += k;
                placeSprite(*c);
            }
            return true;
        }
    }
    return false;
}

} // namespace pilo

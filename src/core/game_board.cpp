/*
 * Settles a landed block: its cells join the matrix, full rows are removed, points and the streak
 * are counted, then either the level ends or createBlockPool deals again. blockMoveDown and
 * blockFall enter here when the block can go no lower. A filled cell stores its own y beside its
 * row index, so code that shifts rows must also shift the cells.
 */
#include "core/game.h"
#include "engine/actions/actions.h"
#include "engine/random.h"

#include <algorithm>

namespace pilo {

void Game::fixCellAtMatrix()
{
    for (auto& c : blockCells) {
        GameCell* old = cellAt(c->y, c->x);
        if (!old) {
            continue;
        }
        if (!old->isEmpty() && old->sprite) {
            old->sprite->removeFromParent(true); // never leave a covered picture behind
        }
        // The matrix takes over the block's own cell object, sprite included, so nothing is
        // copied.
        matrix[size_t(c->y)][size_t(c->x)] = c;
        if (c->sprite) {
            c->sprite->runAction(
                Sequence::create({ScaleTo::create(0.15f, 1.25f), ScaleTo::create(0.15f, 1.0f)}));
        }
    }

    int cleared = 0;
    for (scanRow = 0; scanRow < kRows; ++scanRow) {
        const auto& row = matrix[size_t(scanRow)];
        if (std::none_of(row.begin(), row.end(),
                         [](const Ref<GameCell>& c) { return c->isEmpty(); })) {
            clearLine();
            ++cleared;
        }
    }

    // clearLine has already given 10 a row, so one row earns 10, two earn 30 and three earn 55.
    if (cleared == 2) {
        gameStatus->score += 10;
    } else if (cleared == 3) {
        gameStatus->score += 25;
    }
    if (!gameStatus->actionMode) {
        displayScoreLabel();
    }
    holdUsed = false;
    scoreFix(cleared);
    if (cleared > 0 && remainLines == 0) {
        gameStatus->playing = false;
        levelClear();
        return;
    }
    createBlockPool();
}

// The first clear arms the streak and adds nothing here; the next adds 10, the one after 20, up to
// 190 a step at the cap of 19. comboTime advances only on these counted steps.
void Game::scoreFix(int cleared)
{
    const double now = getCurrentTime();
    const auto reset = [this] {
        comboReady = false;
        comboCount = 0;
        comboTime = 0;
    };
    if (cleared == 0) {
        // Without a counted step comboTime is 0 and the armed streak always ends; after
        // one, fixes without a clear are forgiven for five seconds.
        if (comboTime == 0 || now - comboTime > 5000) {
            reset();
        }
        return;
    }
    if (comboTime != 0 && now - comboTime > 5000) {
        reset();
    }
    if (comboReady) {
        comboTime = now;
        comboCount = std::min(comboCount + 1, 19);
        gameStatus->score += 10 * comboCount;
        if (!gameStatus->actionMode) {
            displayScoreLabel();
        }
        displayComboImage();
        playEffect("sound/comboclear.wav");
        // Achievements would be reported here; this platform has no such service.
    }
    comboReady = true;
}

void Game::clearLine()
{
    const int R = scanRow;
    auto& row = matrix[size_t(R)];
    for (int i = 0; i < kColumns; ++i) {
        Sprite* s = row[size_t(i)]->sprite;
        if (!s) {
            continue;
        }
        const auto r = float(random32() % 20);
        if (boardSprite && s->parent() == boardSprite) {
            boardSprite->reorderChild(s, 100);
        }
        // Used by both moves below. Column 0 gets -175, while column 9 gets 95 to 266 depending on
        // r, so the row scatters to both sides.
        const float dx = (r + 30) * float(i) - 175;
        s->runAction(Spawn::create(
            {Sequence::create({ScaleBy::create(0.15f, 1.25f), ScaleBy::create(0.15f, 1.0f)}),
             RotateBy::create(r * 0.5f, 360)}));
        s->runAction(Sequence::create({JumpBy::create(0.5f, {dx, 0}, (r + 50) * factorY, 1),
                                       MoveBy::create(1.0f, {dx, -480 * factorY}),
                                       CallFuncN::create([this](Node* n) { removeSprite(n); })}));
    }
    matrix.erase(matrix.begin() + R);
    // Cells pushed past the top by a rise keep y 17, so a row that comes back to index 17 needs no
    // change and the loop stops before it.
    for (int j = R; j < kRows - 1 && j < int(matrix.size()); ++j) {
        for (auto& c : matrix[size_t(j)]) {
            if (!c->isEmpty()) {
                --c->y;
                placeSprite(*c);
            }
        }
    }
    // The row above now has this index; stepping back makes the scan test it too.
    --scanRow;
    auto& fresh = matrix.emplace_back();
    for (int c = 0; c < kColumns; ++c) {
        fresh.push_back(GameCell::create());
    }
    remainLines = std::max(0, remainLines - 1);
    ++gameStatus->lines;
    gameStatus->score += 10;
    displayLineLabel();
    playEffect("sound/lineclear.wav");
}

} // namespace pilo

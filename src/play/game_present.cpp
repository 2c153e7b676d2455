/*
 * Plays back the events the rules report as sprite changes, labels and sounds. Game::present takes
 * them in order, because clears and rises shift cellSprites_ and so change what a later row index
 * means. A block's pictures live in blockSprites_ from its deal until fixSprites hands them to
 * cellSprites_, whose rows follow the rules' grid. The queue, the score and the landing forecast
 * are drawn once, after the whole batch.
 */
#include "engine/actions/actions.h"
#include "play/game.h"

#include <algorithm>

namespace pilo {

void Game::present(const GameEvents& events)
{
    using Kind = GameEvent::Kind;
    // These flags put off two redraws until the loop is done, so a batch with both a hold and a
    // deal draws the next block once.
    bool scored = false;
    bool queueChanged = false;
    for (const GameEvent& e : events) {
        switch (e.kind) {
        case Kind::Shifted:
            placeBlock(e.piece);
            playEffect("sound/move.wav");
            break;
        case Kind::Turned:
            placeBlock(e.piece);
            playEffect("sound/rotate_01.wav");
            break;
        case Kind::TurnRefused:
            break;
        case Kind::Fell:
        case Kind::Lifted:
            placeBlock(e.piece);
            break;
        case Kind::Dropped:
            placeBlock(e.piece);
            if (boardSprite) {
                // The board dips 20 units and comes back. The targets are absolute, so a second
                // drop within the 0.4 seconds still ends at 113.
                boardSprite->runAction(EaseBounceOut::create(Sequence::create(
                    {MoveTo::create(0.2f, base(160, 93)), MoveTo::create(0.2f, base(160, 113))})));
            }
            playEffect("sound/fall.mp3");
            break;
        case Kind::CellsFixed:
            fixSprites(e.piece);
            break;
        case Kind::LineCleared:
            clearLine(e.row, e.values);
            displayLineLabel();
            playEffect("sound/lineclear.wav");
            break;
        case Kind::ComboStep:
            displayComboImage();
            playEffect("sound/comboclear.wav");
            // Achievements would be reported here; this platform has no such service.
            break;
        case Kind::ScoreChanged:
            scored = true;
            break;
        case Kind::BlockHeld:
            // A held block is never fixed, so its pictures must be removed here; the next deal
            // only empties the list.
            removeBlockSprites();
            queueChanged = true;
            break;
        case Kind::BlockDealt:
            dealSprites(e.piece);
            queueChanged = true;
            break;
        case Kind::RowRisen:
            riseSprites(e.values);
            break;
        case Kind::RiseFinished:
            playEffect("sound/upblock.wav");
            break;
        case Kind::StageSecond:
            displayStageClock();
            break;
        case Kind::LevelCleared:
            endLevel(true);
            break;
        case Kind::GameOver:
            endLevel(false);
            break;
        }
    }
    if (queueChanged) {
        displayNextBlock();
    }
    if (scored && !state_.actionMode) {
        displayScoreLabel();
    }
    checkForeCast();
}

// Sprite i stands for cell i. The list is empty after a fix or a hold, or when there was no board
// to deal on, so its size limits the loop too.
void Game::placeBlock(const rules::Piece& piece)
{
    // A block that rode up past the play area is drawn on its top row, as the board's are.
    for (size_t i = 0; i < blockSprites_.size() && i < size_t(piece.count); ++i) {
        blockSprites_[i]->setPosition(
            cellPosition(piece.cells[i].x, std::min(piece.cells[i].y, kRows - 1)));
    }
}

void Game::removeBlockSprites()
{
    for (auto& s : blockSprites_) {
        s->removeFromParent(true);
    }
    blockSprites_.clear();
}

void Game::removeForecastSprites()
{
    for (auto& s : forecastSprites_) {
        s->removeFromParent(true);
    }
    forecastSprites_.clear();
}

// Draws a new block and, with the forecast on, fainter copies of it. The copies start on the
// block's own cells; checkForeCast moves them to the landing at the end of the same present call.
void Game::dealSprites(const rules::Piece& piece)
{
    // The old block's sprites were moved into the board or taken away already.
    blockSprites_.clear();
    removeForecastSprites();
    if (!boardSprite) {
        return; // the screen has left; the rules run on without pictures
    }
    const int z = piece.count == 2 ? 7 : 4;
    for (int i = 0; i < piece.count; ++i) {
        auto s = makeCellSprite(piece.type);
        boardSprite->addChild(s, z);
        blockSprites_.push_back(s);
    }
    placeBlock(piece);
    if (gameStatus->forecastOn) {
        for (int i = 0; i < piece.count; ++i) {
            auto f = makeCellSprite(piece.type);
            f->setOpacity(80);
            f->setPosition(cellPosition(piece.cells[size_t(i)].x, piece.cells[size_t(i)].y));
            boardSprite->addChild(f, 4);
            forecastSprites_.push_back(f);
        }
    }
}

// Hands the block's sprites to the cells they landed on. The list is then emptied without taking
// the sprites off the board, so later moves cannot drag them along.
void Game::fixSprites(const rules::Piece& piece)
{
    // In step with the rules' board, which may have grown rows to fix a block above play.
    if (cellSprites_.size() < state_.grid.size()) {
        cellSprites_.resize(state_.grid.size());
    }
    for (size_t i = 0; i < blockSprites_.size() && i < size_t(piece.count); ++i) {
        const auto c = piece.cells[i];
        if (c.y < 0 || c.x < 0 || c.x >= kColumns || size_t(c.y) >= cellSprites_.size()) {
            continue;
        }
        auto& slot = cellSprites_[size_t(c.y)][size_t(c.x)];
        if (slot) {
            slot->removeFromParent(true); // never leave a covered picture behind
        }
        slot = blockSprites_[i];
        slot->runAction(
            Sequence::create({ScaleTo::create(0.15f, 1.25f), ScaleTo::create(0.15f, 1.0f)}));
    }
    blockSprites_.clear();
}

// Takes one row out of cellSprites_ and lets its pictures fly off. A blank row is added at the
// back to keep the height: with 20 rows, clearing row 3 brings old row 4 down to 3 and leaves 19
// blank.
void Game::clearLine(int row, const std::array<int, kColumns>& spins)
{
    if (row < 0 || row >= int(cellSprites_.size())) {
        return;
    }
    for (int i = 0; i < kColumns; ++i) {
        Sprite* s = cellSprites_[size_t(row)][size_t(i)];
        if (!s) {
            continue;
        }
        const auto r = float(spins[size_t(i)]);
        if (boardSprite && s->parent() == boardSprite) {
            boardSprite->reorderChild(s, 100);
        }
        // The spin value also spreads the pictures sideways: with r = 20, column 3 gets 50 * 3 -
        // 175 = -25 and column 4 gets 25. The full turn lasts r * 0.5 seconds, here 10.
        const float dx = (r + 30) * float(i) - 175;
        s->runAction(Spawn::create(
            {Sequence::create({ScaleBy::create(0.15f, 1.25f), ScaleBy::create(0.15f, 1.0f)}),
             RotateBy::create(r * 0.5f, 360)}));
        // The hop and the fall take 1.5 seconds together. By then the row has left cellSprites_,
        // so this last callback is what removes the picture, and it needs the Game to exist still.
        s->runAction(Sequence::create({JumpBy::create(0.5f, {dx, 0}, (r + 50) * factorY, 1),
                                       MoveBy::create(1.0f, {dx, -480 * factorY}),
                                       CallFuncN::create([this](Node* n) { removeSprite(n); })}));
    }
    cellSprites_.erase(cellSprites_.begin() + row);
    // Rows past the play area are drawn on its top row until they come back into it.
    for (int j = row; j < kRows - 1 && j < int(cellSprites_.size()); ++j) {
        for (int c = 0; c < kColumns; ++c) {
            if (Sprite* s = cellSprites_[size_t(j)][size_t(c)]) {
                s->setPosition(cellPosition(c, j));
            }
        }
    }
    cellSprites_.emplace_back();
}

void Game::riseSprites(const GameState::Row& row)
{
    // This runs before the insert, so j is still the old index and j + 1 the new place. The list
    // grows by a row with each rise and can become taller than kRows, hence the two limits.
    for (int j = 0; j < kRows - 1 && j < int(cellSprites_.size()); ++j) {
        for (int c = 0; c < kColumns; ++c) {
            if (Sprite* s = cellSprites_[size_t(j)][size_t(c)]) {
                s->setPosition(cellPosition(c, j + 1));
            }
        }
    }
    std::array<Ref<Sprite>, kColumns> sprites;
    for (int c = 0; c < kColumns; ++c) {
        if (row[size_t(c)] == GameState::kEmpty) {
            continue;
        }
        sprites[size_t(c)] = makeRisingLineSprite();
        sprites[size_t(c)]->setPosition(cellPosition(c, 0));
        if (boardSprite) {
            boardSprite->addChild(sprites[size_t(c)], 7);
        }
    }
    cellSprites_.insert(cellSprites_.begin(), std::move(sprites));
}

void Game::checkForeCast()
{
    const GameState& s = state_;
    // The counts differ if the forecast was switched on after the deal. They must match, as each
    // sprite takes the landing cell of the same index.
    if (!gameStatus->forecastOn || !s.hasBlock() ||
        forecastSprites_.size() != size_t(s.block.count)) {
        return;
    }
    const rules::Piece landing = s.landing();
    for (size_t i = 0; i < forecastSprites_.size(); ++i) {
        forecastSprites_[i]->setPosition(cellPosition(landing.cells[i].x, landing.cells[i].y));
    }
}

} // namespace pilo

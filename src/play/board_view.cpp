/*
 * Mirrors the rules' board in sprites: every change the rules make is repeated here on a grid of
 * sprite references that is indexed by row and column like theirs. A block's sprites are made by
 * deal(), moved by placeBlock() and handed to the grid by fix(); clearLine() and rise() then shift
 * the grid's rows. The board sprite is the parent of them all, so dropping a reference here does
 * not take a picture off the screen; removeFromParent() does. Calls have to follow the rules' own
 * steps in the same order, or the two grids drift apart.
 */
#include "play/board_view.h"

#include "common/screen.h"
#include "engine/actions/actions.h"
#include "engine/log.h"
#include "engine/resources/sprite_frame_cache.h"

#include <algorithm>
#include <cstdio>

namespace pilo {

void BoardView::build()
{
    // Starts with null sprites only; cells already set in the rules' grid get their pictures
    // through refreshCell().
    nodes_.cells.assign(rules_.grid.size(), {});
    auto board = Sprite::create(screen_.addImageSuffix("game_bg_box.png"));
    if (!board) {
        board = Sprite::create();
        board->setContentSize({201 * screen_.geometry().factorX, 360 * screen_.geometry().factorY});
    }
    board->setAnchorPoint({0.5f, 0});
    board->setPosition(screen_.base(160, 113));
    screen_.designNode->addChild(board, 4);
    nodes_.board = board;
}

// Cells are 19 units apart, with the first at (15, 16): column 2, row 1 lies at (53, 35). Rows are
// not clamped here; callers that may pass a row above play do it themselves.
Vec2 BoardView::cellPosition(int column, int row) const
{
    return screen_.base(15.0f + 19.0f * column, 16.0f + 19.0f * row);
}

Sprite* BoardView::cellSprite(int row, int column) const
{
    if (row < 0 || row >= int(nodes_.cells.size()) || column < 0 || column >= kColumns) {
        return nullptr;
    }
    return nodes_.cells[size_t(row)][size_t(column)].get();
}

// The bounds are checked against the sprite rows but the type is read from the rules' grid, so
// both must have the row.
void BoardView::refreshCell(int row, int column)
{
    if (row < 0 || row >= int(nodes_.cells.size()) || column < 0 || column >= kColumns) {
        return;
    }
    auto& slot = nodes_.cells[size_t(row)][size_t(column)];
    if (slot) {
        slot->removeFromParent(true); // a later cell at the same place wins
        slot = nullptr;
    }
    const int type = rules_.grid[size_t(row)][size_t(column)];
    if (type == GameState::kEmpty || !nodes_.board) {
        return;
    }
    slot = makeCellSprite(type);
    // Rows above play share the top row's place, so their sprites lie over each other there.
    slot->setPosition(cellPosition(column, std::min(row, kRows - 1)));
    nodes_.board->addChild(slot, 7);
}

Ref<Sprite> BoardView::makeCellSprite(int colour) const
{
    // Colours count from 0 and frames from 1: colour 0 uses game_box_01.png.
    return cellSpriteOfFrame(colour + 1);
}

Ref<Sprite> BoardView::cellSpriteOfFrame(int number) const
{
    char name[32];
    std::snprintf(name, sizeof name, "game_box_%02d.png", number);
    const std::string frame = screen_.addImageSuffix(name);
    if (SpriteFrameCache::instance().spriteFrameByName(frame)) {
        return Sprite::createWithSpriteFrameName(frame);
    }
    // The flag limits the log to one line per view, however many cells are drawn; it is mutable
    // because making a sprite is const.
    if (!warnedMissingFrame_) {
        warnedMissingFrame_ = true;
        PILO_LOGW("game", "cell frame %s is missing; cells are drawn empty", frame.c_str());
    }
    return Sprite::create();
}

Ref<Sprite> BoardView::spriteOrEmpty(const std::string& name) const
{
    Ref<Sprite> s = Sprite::create(screen_.addImageSuffix(name));
    return s ? s : Sprite::create();
}

void BoardView::placeBlock(const rules::Piece& piece)
{
    // A block that rode up past the play area is drawn on its top row, as the board's are.
    auto& block = nodes_.block;
    // Stops at the shorter of the two, so a block dealt without a board, which has no sprites,
    // passes through harmlessly.
    for (size_t i = 0; i < block.size() && i < size_t(piece.count); ++i) {
        block[i]->setPosition(
            cellPosition(piece.cells[i].x, std::min(piece.cells[i].y, kRows - 1)));
    }
}

void BoardView::bounce()
{
    if (nodes_.board) {
        // Both moves go to fixed places, 20 units down and back to where build() put the board, so
        // repeated bounces do not add up to a drift.
        nodes_.board->runAction(EaseBounceOut::create(
            Sequence::create({MoveTo::create(0.2f, screen_.base(160, 93)),
                              MoveTo::create(0.2f, screen_.base(160, 113))})));
    }
}

// Takes the pictures off the board as well, unlike keepLastBlock(), which only lets go of them.
void BoardView::removeBlock()
{
    for (auto& s : nodes_.block) {
        s->removeFromParent(true);
    }
    nodes_.block.clear();
}

void BoardView::removeForecast()
{
    for (auto& s : nodes_.forecast) {
        s->removeFromParent(true);
    }
    nodes_.forecast.clear();
}

void BoardView::deal(const rules::Piece& piece, bool forecast)
{
    // The old block's sprites were moved into the board or taken away already.
    nodes_.block.clear();
    removeForecast();
    Sprite* board = nodes_.board;
    if (!board) {
        return; // the screen has left; the rules run on without pictures
    }
    const int z = piece.count == 2 ? 7 : 4;
    for (int i = 0; i < piece.count; ++i) {
        auto s = makeCellSprite(piece.type);
        board->addChild(s, z);
        nodes_.block.push_back(s);
    }
    placeBlock(piece);
    if (forecast) {
        for (int i = 0; i < piece.count; ++i) {
            auto f = makeCellSprite(piece.type);
            f->setOpacity(80);
            // The preview starts on the block's own cells; showLanding() moves it to the landing
            // place.
            f->setPosition(cellPosition(piece.cells[size_t(i)].x, piece.cells[size_t(i)].y));
            board->addChild(f, 4);
            nodes_.forecast.push_back(f);
        }
    }
}

void BoardView::fix(const rules::Piece& piece)
{
    // In step with the rules' board, which may have grown rows to fix a block above play.
    auto& cells = nodes_.cells;
    if (cells.size() < rules_.grid.size()) {
        cells.resize(rules_.grid.size());
    }
    auto& block = nodes_.block;
    for (size_t i = 0; i < block.size() && i < size_t(piece.count); ++i) {
        const auto c = piece.cells[i];
        if (c.y < 0 || c.x < 0 || c.x >= kColumns || size_t(c.y) >= cells.size()) {
            continue;
        }
        auto& slot = cells[size_t(c.y)][size_t(c.x)];
        if (slot) {
            slot->removeFromParent(true); // never leave a covered picture behind
        }
        // The grid takes over the block's own sprite, so nothing is created or added to the tree
        // here. The pulse returns to scale 1.0 after 0.3 s.
        slot = block[i];
        slot->runAction(
            Sequence::create({ScaleTo::create(0.15f, 1.25f), ScaleTo::create(0.15f, 1.0f)}));
    }
    block.clear();
}

// The row is an index into the sprite rows as they are now. When several rows go, each erase
// lowers the rows above it by one, and the caller's indices must allow for that.
void BoardView::clearLine(int row, const std::array<int, kColumns>& spins)
{
    auto& cells = nodes_.cells;
    if (row < 0 || row >= int(cells.size())) {
        return;
    }
    Sprite* board = nodes_.board;
    const float factorY = screen_.geometry().factorY;
    for (int i = 0; i < kColumns; ++i) {
        Sprite* s = cells[size_t(row)][size_t(i)];
        if (!s) {
            continue;
        }
        const auto r = float(spins[size_t(i)]);
        if (board && s->parent() == board) {
            board->reorderChild(s, 100);
        }
        // The spin value and the column set the sideways throw: with r = 20, column 0 gets -175
        // and column 4 gets 50 * 4 - 175 = 25. It is applied twice, in the jump and again in the
        // fall.
        const float dx = (r + 30) * float(i) - 175;
        s->runAction(Spawn::create(
            {Sequence::create({ScaleBy::create(0.15f, 1.25f), ScaleBy::create(0.15f, 1.0f)}),
             RotateBy::create(r * 0.5f, 360)}));
        s->runAction(Sequence::create({JumpBy::create(0.5f, {dx, 0}, (r + 50) * factorY, 1),
                                       MoveBy::create(1.0f, {dx, -480 * factorY}),
                                       CallFuncN::create([](Node* n) {
                                           if (n) {
                                               n->removeFromParent(true);
                                           }
                                       })}));
    }
    // Drops the grid's references only; the flying sprites stay alive as the board's children
    // until their last action removes them.
    cells.erase(cells.begin() + row);
    // Rows past the play area are drawn on its top row until they come back into it.
    for (int j = row; j < kRows - 1 && j < int(cells.size()); ++j) {
        for (int c = 0; c < kColumns; ++c) {
            if (Sprite* s = cells[size_t(j)][size_t(c)]) {
                s->setPosition(cellPosition(c, j));
            }
        }
    }
    // An empty row on top makes up for the erased one, so the row count stays the same.
    cells.emplace_back();
}

void BoardView::rise(const GameState::Row& row)
{
    auto& cells = nodes_.cells;
    // Runs before the insert, so j is still the old index and j + 1 the new place. Rows from kRows
    // - 1 up are already drawn on the top row and stay there.
    for (int j = 0; j < kRows - 1 && j < int(cells.size()); ++j) {
        for (int c = 0; c < kColumns; ++c) {
            if (Sprite* s = cells[size_t(j)][size_t(c)]) {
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
        if (nodes_.board) {
            nodes_.board->addChild(sprites[size_t(c)], 7);
        }
    }
    cells.insert(cells.begin(), std::move(sprites));
}

void BoardView::showLanding(bool forecast)
{
    const GameState& s = rules_;
    auto& sprites = nodes_.forecast;
    // A forecast switched on in mid-block has no sprites until the next deal(), so the counts
    // differ and nothing moves. Switched off, existing sprites stay put until removeForecast().
    if (!forecast || !s.hasBlock() || sprites.size() != size_t(s.block.count)) {
        return;
    }
    const rules::Piece landing = s.landing();
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i]->setPosition(cellPosition(landing.cells[i].x, landing.cells[i].y));
    }
}

// Needs the board, so call it before release(). Bars lie above the settled cells (9 over 7) and
// below the banner (10).
void BoardView::addEndBars(bool success)
{
    nodes_.endBars.clear();
    const char* picture = !success            ? "game_failed.png"
                          : rules_.actionMode ? "game_cleared.png"
                                              : "game_levelup.png";
    auto banner = spriteOrEmpty(picture);
    banner->setPosition(screen_.base(100, 180));
    nodes_.board->addChild(banner, 10);

    const auto addBar = [&](int row) {
        char name[32];
        // Five pictures repeat up the board: row 0 uses number 1, row 4 number 5 and row 7 number
        // 3.
        std::snprintf(name, sizeof name, success ? "end_ok_%i.png" : "end_no_%i.png", row % 5 + 1);
        auto bar = spriteOrEmpty(name);
        bar->setAnchorPoint({0, 0});
        bar->setPosition(screen_.base(6, 19.0f * float(row) + 6.5f));
        bar->setVisible(false);
        nodes_.board->addChild(bar, 9);
        nodes_.endBars.push_back(bar);
    };
    if (success) {
        // Stops above the stack: with a top row of 3, the last bar is on row 4.
        for (int row = kRows - 1; row > rules_.topRow(); --row) {
            addBar(row);
        }
    } else {
        for (int row = 0; row < kRows; ++row) {
            addBar(row);
        }
    }
}

void BoardView::showEndBar(Node* bar)
{
    if (bar) {
        bar->setVisible(true);
    }
}

} // namespace pilo

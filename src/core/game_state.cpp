/*
 * Plays the falling-block rules on a grid of cell types, with no pictures: an operation changes
 * the state and appends events telling what happened. stepAt runs the timers, which lead to
 * softDrop, rise and stageSecond. A block that can fall no further goes to fix, which clears
 * lines, scores, and then ends the level or calls dealNext; deal places the new block and ends the
 * game if it does not fit. Row 0 is the bottom, and a block count of 0 means nothing is falling.
 * Random draws share one source, so their number and order decide the rest of the game.
 */
#include "core/game_state.h"

#include "core/rules_assert.h"

#include <algorithm>

namespace pilo {
namespace {

using Kind = GameEvent::Kind;

GameEvent event(Kind kind, const rules::Piece& piece = {}, int value = 0)
{
    GameEvent e{kind};
    e.piece = piece;
    e.value = value;
    return e;
}

// Checks the state's invariants when an operation ends, however it returns.
class InvariantCheck {
public:
    // Operations nest (fix calls dealNext, which calls deal), and each makes its own check, so the
    // invariants must hold when an inner operation returns, not just the outer one. With NDEBUG
    // the class has neither the reference nor the destructor, and the check does nothing.
    explicit InvariantCheck([[maybe_unused]] const GameState& s)
#ifndef NDEBUG
        : s_(s)
#endif
    {
    }
    InvariantCheck(const InvariantCheck&) = delete;
    InvariantCheck& operator=(const InvariantCheck&) = delete;
#ifndef NDEBUG
    ~InvariantCheck()
    {
        s_.checkInvariants();
    }

private:
    const GameState& s_;
#endif
};

} // namespace

void GameState::checkInvariants() const
{
    // The grid may be taller than the play area, since rising rows are inserted below and rideUp
    // appends above. clearLine adds a row for the one it removes, so the height does not shrink.
    PILO_RULES_ASSERT(grid.size() >= size_t(kRows), "the board has fewer rows than the play area");
    // A held type sits at index 4, behind the four upcoming ones. dealNext goes one short for a
    // moment, but refills the queue before the next check can run.
    PILO_RULES_ASSERT(queue.empty() || queue.size() == 4 || queue.size() == 5,
                      "the queue holds four types, and a fifth once one is held");
    for (int type : queue) {
        PILO_RULES_ASSERT(type >= 0 && type < blocks::kTypes, "a queued type out of range");
    }
    PILO_RULES_ASSERT(block.count >= 0 && block.count <= 3, "a block has one to three cells");
    for (int i = 0; i < block.count; ++i) {
        const auto c = block.cells[size_t(i)];
        PILO_RULES_ASSERT(c.x >= 0 && c.x < kColumns && c.y >= 0,
                          "a cell of the falling block off the board");
    }
    PILO_RULES_ASSERT(remainLines >= 0, "lines still to clear below zero");
    PILO_RULES_ASSERT(comboCount >= 0 && comboCount <= 19, "a combo streak out of range");
    PILO_RULES_ASSERT(stageTimeLeft >= 0 && stageTimeLeft <= stageTimeTotal,
                      "more time left than the stage has");
}

bool GameState::Timer::due(float dt, float interval)
{
    if (!on) {
        return false;
    }
    // The scheduler's rule: a timer fires at most once a frame and starts again from 0.
    elapsed += dt;
    // The small slack absorbs float rounding: frame times that should add up to 1 second may come
    // to slightly less and would otherwise wait one more frame.
    if (elapsed + 1e-6f < interval) {
        return false;
    }
    elapsed = 0;
    return true;
}

void GameState::begin()
{
    const InvariantCheck check(*this);
    grid.assign(size_t(kRows), kEmptyRow);
    queue.clear();
    // The draws depend on actionMode, stage and level, so these must be set before begin is
    // called.
    for (int i = 0; i < 4; ++i) {
        queue.push_back(drawType());
    }
    initLevel();
}

void GameState::initLevel()
{
    if (actionMode) {
        remainLines = 10;
        fallInterval = 1.0f;
        return;
    }
    // Level 1 asks for 5 lines, falls every 0.95 s, and raises rows every 48 s and on every 40th
    // deal. The formulas run into their fixed ends: the fall reaches 0.1 s at level 18, and the
    // rise reaches 10 s and a limit of 20 at level 20.
    remainLines = level + 4;
    fallInterval = level <= 18 ? static_cast<float>(1.0 - 0.05 * level) : 0.1f;
    upBlockInterval = level <= 20 ? 2 * (25 - level) : 10;
    upBlockLimit = level <= 20 ? 40 - level : 20;
}

int GameState::drawType()
{
    const bool lock5 = actionMode ? stage < 4 : level < 5;
    const bool lock8 = actionMode ? stage < 6 : level < 8;
    int r = int(random.next() % 9);
    // Types 5 and 8 are redrawn until the level or stage unlocks them, which leaves the other
    // types equally likely. A redraw uses up another random number, so the count of draws per type
    // varies.
    while ((r == 5 && lock5) || (r == 8 && lock8)) {
        r = int(random.next() % 9);
    }
    return r;
}

void GameState::setCell(int row, int column, int type)
{
    // Cells outside the grid are ignored. The bound is the grid's real height, so rows stored
    // above the play area can be set too.
    if (row >= 0 && row < int(grid.size()) && column >= 0 && column < kColumns) {
        grid[size_t(row)][size_t(column)] = type;
    }
}

void GameState::setStageTime(float seconds)
{
    stageTimeTotal = stageTimeLeft = seconds;
}

GameState GameState::nextLevel() const
{
    // The random source is handed on, and the mode and level are set before begin, which draws the
    // queue and derives the speeds from them. The board, the held type and the combo streak do not
    // carry over.
    GameState next(random);
    next.actionMode = actionMode;
    next.stage = stage;
    next.level = level + 1;
    next.score = score;
    next.lines = lines;
    next.waitingStart = true;
    next.clock = clock;
    next.begin();
    return next;
}

int GameState::cellType(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns || row >= int(grid.size())) {
        // Outside the play area this says kEmpty while empty() says false. Use empty() to ask
        // whether a block may go somewhere, and cellType to ask whether something is there.
        return kEmpty;
    }
    return grid[size_t(row)][size_t(column)];
}

bool GameState::empty(int row, int column) const
{
    return row >= 0 && row < kRows && column >= 0 && column < kColumns && row < int(grid.size()) &&
           grid[size_t(row)][size_t(column)] == kEmpty;
}

bool GameState::canMakeMoreBlocks() const
{
    for (int i = 0; i < block.count; ++i) {
        if (!empty(block.cells[size_t(i)].y, block.cells[size_t(i)].x)) {
            return false;
        }
    }
    return true;
}

int GameState::topRow() const
{
    // Stays -1 for an empty board, which levelClear counts on for its bonus.
    int top = -1;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (cellType(r, c) != kEmpty) {
                top = r;
            }
        }
    }
    return top;
}

void GameState::addScore(int points, GameEvents& out)
{
    score += points;
    out.push_back(event(Kind::ScoreChanged, {}, points));
}

void GameState::start(GameEvents& out)
{
    const InvariantCheck check(*this);
    waitingStart = false;
    dealNext(out);
    // The timers run from here even when that first deal ended the game: the play
    // screen schedules its own the same way.
    fallTimer_ = {true, 0};
    if (actionMode) {
        stageTimer_ = {true, 0};
    } else {
        riseTimer_ = {true, 0};
    }
    comboTime = 0;
}

void GameState::move(int dx, GameEvents& out)
{
    const InvariantCheck check(*this);
    if (!playing || !rules::canMove(*this, block, dx)) {
        return;
    }
    for (int i = 0; i < block.count; ++i) {
        block.cells[size_t(i)].x += dx;
    }
    out.push_back(event(Kind::Moved, block));
}

void GameState::turn(GameEvents& out)
{
    const InvariantCheck check(*this);
    if (!playing || block.count == 0) {
        return;
    }
    // Successful turns take the angle through 90, 180 and 270 to 360, which becomes 0 here before
    // the offsets are looked up.
    turnAngle %= 360;
    rules::Piece target;
    // A refused turn keeps turnAngle, so the next attempt uses the same offsets.
    if (!rules::turnTargets(*this, block, turnAngle, target)) {
        out.push_back(event(Kind::TurnRefused, block));
        return;
    }
    block = target;
    turnAngle += 90;
    out.push_back(event(Kind::Turned, block));
}

void GameState::softDrop(GameEvents& out)
{
    const InvariantCheck check(*this);
    if (!playing || playEnded || paused) {
        return;
    }
    if (canSoftDrop()) {
        for (int i = 0; i < block.count; ++i) {
            --block.cells[size_t(i)].y;
        }
        out.push_back(event(Kind::SoftDropped, block));
    } else {
        // The block rests on something, so this same tick fixes it and, unless the level ends,
        // deals the next one; a single call can return a long chain of events.
        fix(out);
    }
}

void GameState::hardDrop(GameEvents& out)
{
    const InvariantCheck check(*this);
    if (!playing || playEnded) {
        return;
    }
    block = rules::landing(*this, block);
    // Reported before fix, which empties the block.
    out.push_back(event(Kind::HardDropped, block));
    fix(out);
}

void GameState::hold(GameEvents& out)
{
    const InvariantCheck check(*this);
    if (holdUsed) {
        return;
    }
    // The queue's length tells whether a type is already held. The first hold appends the falling
    // type and takes the next one from the queue; later holds swap with index 4 and deal the type
    // that comes out.
    const bool firstHold = queue.size() == 4;
    if (firstHold) {
        queue.push_back(block.type);
    } else {
        std::swap(queue[4], block.type);
    }
    block.count = 0;
    out.push_back(event(Kind::BlockHeld));
    if (firstHold) {
        dealNext(out);
    } else {
        deal(out);
    }
    // Stays set until the next fix, so a block taken out of hold cannot be swapped straight back.
    holdUsed = true;
}

void GameState::fix(GameEvents& out)
{
    const InvariantCheck check(*this);
    for (int i = 0; i < block.count; ++i) {
        const auto c = block.cells[size_t(i)];
        // Cells beyond the grid are dropped, which is why rideUp makes the grid tall enough before
        // it calls fix.
        if (c.y >= 0 && c.y < int(grid.size()) && c.x >= 0 && c.x < kColumns) {
            grid[size_t(c.y)][size_t(c.x)] = block.type;
        }
    }
    out.push_back(event(Kind::CellsFixed, block));
    block.count = 0;

    int cleared = 0;
    // scanRow is a member because clearLine steps it back by one, so the row that slides into the
    // gap is scanned as well. The row reference points into the grid and must not be used after
    // clearLine.
    for (scanRow = 0; scanRow < kRows; ++scanRow) {
        const Row& row = grid[size_t(scanRow)];
        if (std::none_of(row.begin(), row.end(), [](int t) { return t == kEmpty; })) {
            clearLine(out);
            ++cleared;
        }
    }
    // On top of the 10 per line from clearLine: two lines make 30 in all, three make 55.
    if (cleared == 2) {
        addScore(10, out);
    } else if (cleared == 3) {
        addScore(25, out);
    }
    holdUsed = false;
    scoreFix(cleared, out);
    // Tested after scoreFix, so the last clear still counts for the combo. A fix that clears
    // nothing cannot end the level.
    if (cleared > 0 && remainLines == 0) {
        playing = false;
        levelClear(out);
        return;
    }
    dealNext(out);
}

void GameState::clearLine(GameEvents& out)
{
    GameEvent e{Kind::LineCleared};
    // The index holds at the moment of removal: if rows 3 and 4 are both full, both are reported
    // as row 3, because the second has slid down by then.
    e.row = scanRow;
    // The flight of each cleared cell is drawn from the rules' source, so a replay
    // draws the same numbers after it.
    for (auto& spin : e.values) {
        spin = int(random.next() % 20);
    }
    grid.erase(grid.begin() + scanRow);
    grid.push_back(kEmptyRow);
    --scanRow;
    remainLines = std::max(0, remainLines - 1);
    ++lines;
    score += 10;
    out.push_back(e);
    out.push_back(event(Kind::ScoreChanged, {}, 10));
}

void GameState::scoreFix(int cleared, GameEvents& out)
{
    const auto reset = [this] {
        comboReady = false;
        comboCount = 0;
        comboTime = 0;
    };
    if (cleared == 0) {
        // Without a counted step comboTime is 0 and the armed streak always ends; after
        // one, fixes without a clear are forgiven for five seconds.
        if (comboTime == 0 || clock - comboTime > 5000) {
            reset();
        }
        return;
    }
    // A clear that comes too late ends the old streak, then counts as the first of a new one
    // through the last line below.
    if (comboTime != 0 && clock - comboTime > 5000) {
        reset();
    }
    // The first clear only arms the streak. The second scores 10, the third 20, and so on up to
    // 190 at the cap of 19.
    if (comboReady) {
        comboTime = clock;
        comboCount = std::min(comboCount + 1, 19);
        out.push_back(event(Kind::ComboStep, {}, comboCount));
        addScore(10 * comboCount, out);
    }
    comboReady = true;
}

void GameState::dealNext(GameEvents& out)
{
    const InvariantCheck check(*this);
    block.type = queue.front();
    queue.erase(queue.begin());
    // The new type goes in as the fourth, ahead of a held one: A B C D H loses A and becomes B C D
    // N H. With nothing held, the three left simply get N at the end.
    queue.insert(queue.begin() + long(std::min<size_t>(3, queue.size())), drawType());
    deal(out);
}

void GameState::deal(GameEvents& out)
{
    const InvariantCheck check(*this);
    turnAngle = 0;
    block = rules::spawnPiece(block.type);
    out.push_back(event(Kind::BlockDealt, block));
    if (!actionMode) {
        // With a limit of 39, the first 39 deals only count up; the 40th raises rows and starts
        // the count again.
        if (upBlockCounter < upBlockLimit) {
            ++upBlockCounter;
        } else {
            dealing_ = true;
            rise(out);
            dealing_ = false;
            upBlockCounter = 0;
        }
    }
    // Tested after the rise, so rows pushed up under a new block can end the game.
    if (!canMakeMoreBlocks()) {
        gameOver(out);
        return;
    }
    playing = true;
    if (!actionMode) {
        addScore(2, out);
    }
}

void GameState::rise(GameEvents& out)
{
    const InvariantCheck check(*this);
    if (!playing || paused) {
        return;
    }
    // One row up to level 5, one or two from 6 to 15, two from 16 to 20, and one to three above
    // that. Levels with a fixed number draw nothing from the random source.
    int n = 1;
    if (level >= 6 && level <= 15) {
        n = 1 + int(random.next() % 2);
    } else if (level >= 16 && level <= 20) {
        n = 2;
    } else if (level > 20) {
        n = 1 + int(random.next() % 3);
    }
    for (int i = 0; i < n; ++i) {
        addRisingRow(out);
        // The falling block is not part of the stack; keep it out of the cells that
        // just rose into it, or the next fix would cover them.
        if (!blockOverlapsStack() || liftBlock(out)) {
            continue;
        }
        if (dealing_) {
            break; // the deal's own spawn test settles it
        }
        // No room for it in play: it rides up with the stack it stood on and is fixed
        // there, so only a new block's spawn test can end the game.
        rideUp(out);
        // fix also deals a new block, and the rows still to come rise against that one. The deal
        // may in turn raise rows of its own.
        fix(out);
        if (!playing) {
            return; // that spawn test ended the game, or the fix cleared the level
        }
    }
    out.push_back(event(Kind::RiseFinished, block));
}

void GameState::addRisingRow(GameEvents& out)
{
    Row row = kEmptyRow;
    // Seven to nine of the ten columns are filled, so a risen row has a gap and the search for a
    // free column below can end.
    const int filled = 7 + int(random.next() % 3);
    for (int k = 0; k < filled; ++k) {
        int col = int(random.next() % 10);
        while (row[size_t(col)] != kEmpty) {
            col = int(random.next() % 10);
        }
        row[size_t(col)] = kRisingLine;
    }
    // The stack moves up one index. Rows pushed past the play area stay in the grid and come back
    // down as lines are cleared.
    grid.insert(grid.begin(), row);
    GameEvent e{Kind::RowRisen};
    e.row = 0;
    e.values = row;
    out.push_back(e);
}

bool GameState::blockOverlapsStack() const
{
    for (int i = 0; i < block.count; ++i) {
        const auto c = block.cells[size_t(i)];
        if (cellType(c.y, c.x) == kEmpty) {
            continue;
        }
        if (block.type != 0) {
            return true;
        }
        // The single cell may pass over the stack; it is stuck only with no hole below.
        bool hole = false;
        // A single cell on a filled square of row 5 is not stuck if, say, row 2 of its column is
        // empty.
        for (int r = 0; r < c.y && !hole; ++r) {
            hole = empty(r, c.x);
        }
        if (!hole) {
            return true;
        }
    }
    return false;
}

bool GameState::liftBlock(GameEvents& out)
{
    for (int k = 1; k < kRows; ++k) {
        bool fits = true;
        for (int i = 0; i < block.count && fits; ++i) {
            // empty() is false outside the play area, so a lift cannot push the block above the
            // top. If no shift fits, the block is left where it was.
            fits = empty(block.cells[size_t(i)].y + k, block.cells[size_t(i)].x);
        }
        if (fits) {
            for (int i = 0; i < block.count; ++i) {
                block.cells[size_t(i)].y += k;
            }
            out.push_back(event(Kind::Lifted, block));
            return true;
        }
    }
    return false;
}

void GameState::rideUp(GameEvents& out)
{
    // The nearest rows up where every cell is free, above the play area if need be.
    for (int k = 1;; ++k) {
        bool fits = true;
        int top = 0;
        for (int i = 0; i < block.count && fits; ++i) {
            const auto c = block.cells[size_t(i)];
            const int y = c.y + k;
            // Anything above the stored rows counts as free, so the search ends at the latest once
            // the whole block is above the grid. When all cells fit, top has seen every one of
            // them and tells how far the grid must grow.
            fits = y >= int(grid.size()) || grid[size_t(y)][size_t(c.x)] == kEmpty;
            top = std::max(top, y);
        }
        if (!fits) {
            continue;
        }
        while (int(grid.size()) <= top) {
            grid.push_back(kEmptyRow);
        }
        for (int i = 0; i < block.count; ++i) {
            block.cells[size_t(i)].y += k;
        }
        out.push_back(event(Kind::Lifted, block));
        return;
    }
}

void GameState::stageSecond(GameEvents& out)
{
    const InvariantCheck check(*this);
    // A stage without a time limit switches its timer off here, which also keeps the division
    // below away from zero.
    if (stageTimeTotal <= 0) {
        stageTimer_.on = false;
        return;
    }
    stageTimeLeft = std::max(0.0f, stageTimeLeft - 1);
    // A stage of 50 seconds loses 2 percent a second. Rounding may leave a remainder, so the end
    // of the stage sets it to 0 outright.
    stagePercentage = std::clamp(stagePercentage - 100 / stageTimeTotal, 0.0f, 100.0f);
    out.push_back(event(Kind::StageSecond, {}, int(stageTimeLeft)));
    if (stageTimeLeft <= 0) {
        stagePercentage = 0;
        stageTimer_.on = false;
        gameOver(out);
    }
}

void GameState::step(float dt, GameEvents& out)
{
    if (paused) {
        return; // the pause stops the clock with everything else
    }
    // The clock is in milliseconds and dt in seconds. Since a paused step adds nothing, the
    // five-second combo window waits as well.
    stepAt(clock + double(dt) * 1000, dt, out);
}

void GameState::stepAt(double nowMs, float dt, GameEvents& out)
{
    const InvariantCheck check(*this);
    if (paused) {
        return;
    }
    // Set before the timers run, because a fix they cause reads the clock for the combo. If an
    // earlier timer ends the game or level, stopTimers keeps the later ones from firing in the
    // same step.
    clock = nowMs;
    if (fallTimer_.due(dt, fallInterval)) {
        softDrop(out);
    }
    if (riseTimer_.due(dt, float(upBlockInterval))) {
        rise(out);
    }
    if (stageTimer_.due(dt, 1.0f)) {
        stageSecond(out);
    }
}

void GameState::stopTimers()
{
    fallTimer_.on = riseTimer_.on = stageTimer_.on = false;
}

void GameState::gameOver(GameEvents& out)
{
    const InvariantCheck check(*this);
    playEnded = true;
    paused = false;
    playing = false;
    stopTimers();
    if (actionMode) {
        stageCleared = false;
    }
    block.count = 0;
    out.push_back(event(Kind::GameOver));
}

void GameState::levelClear(GameEvents& out)
{
    const InvariantCheck check(*this);
    playEnded = true;
    paused = false;
    stopTimers();
    if (actionMode) {
        stageCleared = true;
    }
    block.count = 0;
    // Every empty row above the stack is worth 20.
    const int bonus = 20 * (kRows - 1 - topRow());
    // In a play area of 18 rows, a stack whose top row is 4 leaves 13 empty rows and pays 260. The
    // bonus is reported only in LevelCleared, not as ScoreChanged, so a listener keeping its own
    // total must add both.
    score += bonus;
    out.push_back(event(Kind::LevelCleared, {}, bonus));
}

namespace {

// The returning forms of the operations, over the forms that append.
template <class Op> GameEvents collected(Op op)
{
    // A new list for each call, holding the events of that operation and of those it set off.
    GameEvents out;
    op(out);
    return out;
}

} // namespace

GameEvents GameState::start()
{
    // Passing out selects the appending overload, so the call does not come back to this one; the
    // forms below work the same way.
    return collected([&](GameEvents& out) { start(out); });
}

GameEvents GameState::move(int dx)
{
    return collected([&](GameEvents& out) { move(dx, out); });
}

GameEvents GameState::turn()
{
    return collected([&](GameEvents& out) { turn(out); });
}

GameEvents GameState::softDrop()
{
    return collected([&](GameEvents& out) { softDrop(out); });
}

GameEvents GameState::hardDrop()
{
    return collected([&](GameEvents& out) { hardDrop(out); });
}

GameEvents GameState::hold()
{
    return collected([&](GameEvents& out) { hold(out); });
}

GameEvents GameState::rise()
{
    return collected([&](GameEvents& out) { rise(out); });
}

GameEvents GameState::stageSecond()
{
    return collected([&](GameEvents& out) { stageSecond(out); });
}

GameEvents GameState::step(float dt)
{
    return collected([&](GameEvents& out) { step(dt, out); });
}

GameEvents GameState::fix()
{
    return collected([&](GameEvents& out) { fix(out); });
}

GameEvents GameState::deal()
{
    return collected([&](GameEvents& out) { deal(out); });
}

GameEvents GameState::dealNext()
{
    return collected([&](GameEvents& out) { dealNext(out); });
}

GameEvents GameState::gameOver()
{
    return collected([&](GameEvents& out) { gameOver(out); });
}

GameEvents GameState::levelClear()
{
    return collected([&](GameEvents& out) { levelClear(out); });
}

} // namespace pilo

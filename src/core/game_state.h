#pragma once

#include "core/game_events.h"
#include "core/motion_rules.h"
#include "core/rule_random.h"

#include <array>
#include <vector>

namespace pilo {

// The board and the rules of one classic level or action stage, as a plain value: no
// pictures, no timers, no sound. Each operation changes the state and says what it did.
// The play layer drives it from its timers and controls; the autoplayer, the rules
// tests and the stage proof drive it alone through step().
class GameState {
public:
    static constexpr int kRows = blocks::kRows; // rows in play; the grid may hold more
    static constexpr int kColumns = blocks::kColumns;
    static constexpr int kEmpty = -1;
    static constexpr int kRisingLine = 10;
    using Row = std::array<int, kColumns>;
    static constexpr Row kEmptyRow{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
                                   kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};

    GameState() = default;
    explicit GameState(RuleRandom source) : random(std::move(source)) {}

    // --- set-up (mode, stage, level, score and lines are set first)
    // An empty board, four fresh types in the queue and the level's goals.
    void begin();
    void initLevel();
    int drawType();
    // A preset cell of an action stage.
    void setCell(int row, int column, int type);
    void setStageTime(float seconds);
    // The classic level after this one: score, lines and the random sequence carried
    // on, a new board and queue, waiting for its start.
    GameState nextLevel() const;

    // --- operations. Each returns what it did; the form with `out` appends there
    // instead, so a caller that keeps one buffer allocates nothing per move.
    GameEvents start(); // the first block, and the timers step() runs
    GameEvents move(int dx);
    GameEvents turn();
    GameEvents softDrop(); // also the fall step
    GameEvents hardDrop();
    GameEvents hold();
    GameEvents rise();
    GameEvents stageSecond();
    // Advances the clock by dt seconds and runs what falls due: the fall step, then the
    // rising lines (classic) or the stage clock (action), each at most once per call.
    GameEvents step(float dt);
    GameEvents fix();
    // The rising lines count their interval again from now.
    void restartRiseTimer() { riseTimer_.elapsed = 0; }
    GameEvents deal();     // a block of block.type at its spawn place
    GameEvents dealNext(); // the queue's first type
    GameEvents gameOver();
    GameEvents levelClear();

    void start(GameEvents& out);
    void move(int dx, GameEvents& out);
    void turn(GameEvents& out);
    void softDrop(GameEvents& out);
    void hardDrop(GameEvents& out);
    void hold(GameEvents& out);
    void rise(GameEvents& out);
    void stageSecond(GameEvents& out);
    void step(float dt, GameEvents& out);
    // The same with the clock set to nowMs instead of advanced by dt: for a caller whose
    // clock is its own (the play screen keeps the engine's).
    void stepAt(double nowMs, float dt, GameEvents& out);
    void fix(GameEvents& out);
    void deal(GameEvents& out);
    void dealNext(GameEvents& out);
    void gameOver(GameEvents& out);
    void levelClear(GameEvents& out);

    // --- queries
    // The type at (row, column) of the play area; kEmpty outside it.
    int cellType(int row, int column) const;
    // False outside the play area, so the motion rules stop at its edges.
    bool empty(int row, int column) const;
    bool hasBlock() const { return block.count > 0; }
    // Whether the block could move a column that way (-1 left, 1 right), fall a row, turn.
    bool canMove(int dx) const { return rules::canMove(*this, block, dx); }
    bool canSoftDrop() const { return rules::canSoftDrop(*this, block); }
    // Whether a quarter turn from the block's rotation step would be accepted.
    bool canTurn() const
    {
        rules::Piece target;
        return rules::turnTargets(*this, block, turnAngle, target);
    }
    bool canMakeMoreBlocks() const;
    rules::Piece landing() const { return rules::landing(*this, block); }
    // The highest occupied row of the play area, -1 when it is empty.
    int topRow() const;
    int heldType() const { return queue.size() > 4 ? queue[4] : -1; }
    // Aborts with the reason when the state breaks what every operation keeps (rows,
    // queue, cells on the board, counters in range); compiled out of release builds.
    void checkInvariants() const;

    // --- state. Row 0 is the bottom; rising lines push rows in at index 0, so the
    // grid can be taller than the play area: rows from 18 up are out of play until
    // clears bring them back down.
    std::vector<Row> grid = std::vector<Row>(size_t(kRows), kEmptyRow);
    rules::Piece block{}; // count 0: no block falls; type stays the last dealt
    int turnAngle = 0;
    std::vector<int> queue; // four types; a fifth is the held one
    bool holdUsed = false;

    bool actionMode = false;
    int stage = 1;
    int level = 1;
    int score = 0;
    int lines = 0;
    bool playing = false;
    bool playEnded = false;
    bool paused = false;
    bool waitingStart = false;

    int remainLines = 0;
    float fallInterval = 0;
    int upBlockInterval = 0;
    int upBlockLimit = 0;
    int upBlockCounter = 0;
    int scanRow = 0;
    bool comboReady = false;
    int comboCount = 0;
    double comboTime = 0; // ms of `clock`
    bool stageCleared = false;
    float stageTimeTotal = 0;
    float stageTimeLeft = 0;
    float stagePercentage = 100; // what the clock bar shows; it grades a cleared stage

    double clock = 0; // ms; the play screen sets it from its own clock
    RuleRandom random;

private:
    struct Timer {
        bool on = false;
        float elapsed = 0;
        bool due(float dt, float interval);
    };

    void clearLine(GameEvents& out);
    void scoreFix(int cleared, GameEvents& out);
    void addScore(int points, GameEvents& out);
    void addRisingRow(GameEvents& out);
    bool blockOverlapsStack() const;
    bool liftBlock(GameEvents& out);
    void rideUp(GameEvents& out);
    void stopTimers();

    bool dealing_ = false; // inside a deal: its own spawn test settles overlaps
    Timer fallTimer_, riseTimer_, stageTimer_;
};

} // namespace pilo

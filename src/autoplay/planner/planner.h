#pragma once

#include "autoplay/planner/grid.h"
#include "core/motion_rules.h"

#include <optional>
#include <vector>

namespace pilo::autoplay {

// What the player sees: the board, the falling block as it stands, what comes next
// and what is held.
struct Situation {
    Grid grid;
    rules::Piece current;
    int angle = 0;     // the block's rotation step, as the game keeps it
    int nextType = -1; // dealt after a first hold
    int heldType = -1; // -1: nothing held yet
    bool holdUsed = false;
    double clockLeft = 1; // action stages: fraction of the stage clock left
};

// The first operation on the way to the chosen placement.
enum class Step { Hold, Turn, MoveLeft, MoveRight, HardDrop };

// Takes a step on anything that has the rules' verbs: the rules themselves, or a play
// screen over them.
template <class Target> void takeStep(Target& target, Step step)
{
    switch (step) {
    case Step::Hold:
        target.hold();
        break;
    case Step::Turn:
        target.turn();
        break;
    case Step::MoveLeft:
        target.move(-1);
        break;
    case Step::MoveRight:
        target.move(1);
        break;
    case Step::HardDrop:
        target.hardDrop();
        break;
    }
}

struct Choice {
    bool hold = false;
    int turns = 0;
    int shift = 0; // columns, negative to the left
    double score = 0;
    rules::Piece landing;
    Step next() const;
};

struct Weights {
    double landingHeight = -4.5;
    double erodedCells = 3.4;
    double rowTransitions = -3.2;
    double columnTransitions = -9.3;
    double holes = -7.9;
    double wells = -3.4;
    double stackHeight = -1.0; // extra, for the 18-row well and its rising lines
};

// Chooses placements by trying every turn count, every column and the hold over the
// real motion rules (wall pushes, refused turns, the single cell's sinking), and rating
// the board each leaves.
class Planner {
public:
    explicit Planner(Weights w = {}) : w_(w) {}
    std::optional<Choice> choose(const Situation& s) const;
    double evaluate(const Grid& after, const rules::Piece& landing, int cleared,
                    double clockLeft) const;

private:
    void tryPiece(const Grid& g, const rules::Piece& start, int angle, bool hold, double clockLeft,
                  std::optional<Choice>& best) const;
    Weights w_;
};

} // namespace pilo::autoplay

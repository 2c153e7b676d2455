/*
 * Rates the placements a block can reach by turning first and then sliding sideways, and reports
 * the first operation towards the best one. choose() sends the falling block, then the block a
 * hold would bring, through tryPiece(), which lands each candidate on a copy of the grid, clears
 * full rows and scores the result with evaluate(). Nothing but the weights is kept between calls,
 * so every call plans from the situation it is given.
 */
#include "autoplay/planner/planner.h"

#include <algorithm>

namespace pilo::autoplay {

// The order mirrors the search: hold, turn, slide, drop. Sliding before turning could meet other
// obstacles than the ones tryPiece() tested.
Step Choice::next() const
{
    if (hold) {
        return Step::Hold;
    }
    if (turns > 0) {
        return Step::Turn;
    }
    if (shift < 0) {
        return Step::MoveLeft;
    }
    if (shift > 0) {
        return Step::MoveRight;
    }
    return Step::HardDrop;
}

namespace {

rules::Piece shifted(rules::Piece p, int dx)
{
    for (int i = 0; i < p.count; ++i) {
        p.cells[size_t(i)].x += dx;
    }
    return p;
}

} // namespace

std::optional<Choice> Planner::choose(const Situation& s) const
{
    std::optional<Choice> best;
    tryPiece(s.grid, s.current, s.angle, false, s.clockLeft, best);
    if (!s.holdUsed) {
        // With nothing held, a hold brings in the next block instead; if that is -1 too, the hold
        // is not tried.
        const int type = s.heldType >= 0 ? s.heldType : s.nextType;
        if (type >= 0) {
            // A held block comes back at its spawn place, unturned. Holding costs a
            // move, so it must win clearly.
            std::optional<Choice> viaHold;
            // Rated into its own optional because tryPiece() replaces best on any gain, which
            // would skip the 1.0 margin.
            tryPiece(s.grid, rules::spawnPiece(type), 0, true, s.clockLeft, viaHold);
            if (viaHold && (!best || viaHold->score > best->score + 1.0)) {
                best = viaHold;
            }
        }
    }
    return best;
}

void Planner::tryPiece(const Grid& g, const rules::Piece& start, int angle, bool hold,
                       double clockLeft, std::optional<Choice>& best) const
{
    rules::Piece turned = start;
    int a = angle;
    for (int turns = 0; turns < 4; ++turns) {
        if (turns > 0) {
            rules::Piece next;
            if (!rules::turnTargets(g, turned, a, next)) {
                return; // the game refuses this turn here, and so every later one
            }
            turned = next;
            a = (a + 90) % 360;
        }
        const auto rate = [&](const rules::Piece& p, int shift) {
            const rules::Piece landing = rules::landing(g, p);
            Grid after = g;
            for (int i = 0; i < landing.count; ++i) {
                after.set(landing.cells[size_t(i)].y, landing.cells[size_t(i)].x);
            }
            const int cleared = after.clearFull();
            const double score = evaluate(after, landing, cleared, clockLeft);
            // Strictly greater, so on a tie the earlier candidate stays: fewer turns first, then
            // no shift, then left before right.
            if (!best || score > best->score) {
                best = Choice{hold, turns, shift, score, landing};
            }
        };
        rate(turned, 0);
        for (int dir : {-1, 1}) {
            rules::Piece p = turned;
            // canMove() tests p before it slides, so the walk ends at the first obstacle and
            // columns beyond it are not rated.
            for (int shift = dir; rules::canMove(g, p, dir); shift += dir) {
                p = shifted(p, dir);
                rate(p, shift);
            }
        }
    }
}

double Planner::evaluate(const Grid& g, const rules::Piece& landing, int cleared,
                         double clockLeft) const
{
    double landingHeight = 0;
    int landedCellsCleared = 0;
    for (int i = 0; i < landing.count; ++i) {
        landingHeight += landing.cells[size_t(i)].y;
    }
    landingHeight /= std::max(1, landing.count);
    if (cleared > 0) {
        landedCellsCleared = std::min(cleared, landing.count);
    }

    int rowTransitions = 0, columnTransitions = 0, holes = 0, wells = 0, top = 0;
    for (int r = 0; r < Grid::kRows; ++r) {
        bool prev = true; // walls count as filled
        for (int c = 0; c < Grid::kColumns; ++c) {
            const bool filled = !g.empty(r, c);
            rowTransitions += filled != prev;
            prev = filled;
        }
        // An empty row scores 2, one change at each wall.
        rowTransitions += !prev;
        if (g.rows[size_t(r)]) {
            top = r + 1;
        }
    }
    for (int c = 0; c < Grid::kColumns; ++c) {
        bool prev = true; // the floor
        bool covered = false;
        for (int r = Grid::kRows - 1; r >= 0; --r) {
            const bool filled = !g.empty(r, c);
            if (filled) {
                covered = true;
            } else if (covered) {
                ++holes;
            }
        }
        for (int r = 0; r < Grid::kRows; ++r) {
            const bool filled = !g.empty(r, c);
            columnTransitions += filled != prev;
            prev = filled;
        }
        int depth = 0;
        for (int r = Grid::kRows - 1; r >= 0; --r) {
            const bool left = c == 0 || !g.empty(r, c - 1);
            const bool right = c == Grid::kColumns - 1 || !g.empty(r, c + 1);
            if (g.empty(r, c) && left && right) {
                // Depth adds up down the column: a shaft three cells deep gives 1 + 2 + 3 = 6.
                wells += ++depth;
            } else {
                depth = 0;
            }
        }
    }
    // With the stage clock running low, lines are worth more than a tidy stack.
    const double urgency = 1.0 + 2.0 * std::clamp(1.0 - clockLeft, 0.0, 1.0);
    // Nothing up to 12 rows; at 15 rows it takes off 3 * 8 = 24.
    const double danger = top > 12 ? (top - 12) * 8.0 : 0.0;
    // With a four-cell block, one cleared row counts 1 * 1 + 1 * 2 = 3 and four count 4 * 4 + 4 *
    // 2 = 24. Urgency runs from 1 on a full clock to 3 on an empty one.
    return w_.landingHeight * landingHeight +
           w_.erodedCells * urgency * (cleared * landedCellsCleared + cleared * 2) +
           w_.rowTransitions * rowTransitions + w_.columnTransitions * columnTransitions +
           w_.holes * holes + w_.wells * wells + w_.stackHeight * top - danger;
}

} // namespace pilo::autoplay

#pragma once

#include "core/game_state.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace pilo::testing {

using Cells = std::vector<std::pair<int, int>>;

// The rules alone, with a scripted random source so the dealt types are known. The
// opening is the play screen's; here start() deals at once.
struct Rules : ::testing::Test {
    std::deque<uint32_t> script; // consumed first, then a counting fallback
    uint32_t fallback = 0;
    GameState s{RuleRandom([this] {
        if (script.empty()) {
            return fallback++;
        }
        const uint32_t v = script.front();
        script.pop_front();
        return v;
    })};
    GameEvents events; // of the last operation run through run()

    Rules() { s.clock = 1000; }

    // The board is emptied and the queue drawn from `types`.
    void build(std::vector<int> types = {2, 2, 2, 2})
    {
        for (int t : types) {
            script.push_back(uint32_t(t));
        }
        s.begin();
    }
    void start(std::vector<int> types = {2, 2, 2, 2})
    {
        build(std::move(types));
        run(s.start());
    }
    const GameEvents& run(GameEvents e)
    {
        events = std::move(e);
        return events;
    }
    size_t count(GameEvent::Kind kind) const
    {
        return size_t(std::count_if(events.begin(), events.end(),
                                    [kind](const GameEvent& e) { return e.kind == kind; }));
    }

    // Replaces the falling block by one of the given type at its spawn place.
    void deal(int type)
    {
        s.block.type = type;
        run(s.deal());
    }
    void fill(int row, int col, int type = 3) { s.setCell(row, col, type); }
    void fillRow(int row, std::vector<int> holes = {})
    {
        for (int c = 0; c < 10; ++c) {
            if (std::find(holes.begin(), holes.end(), c) == holes.end()) {
                fill(row, c);
            }
        }
    }
    bool occupied(int row, int col) const { return s.cellType(row, col) != GameState::kEmpty; }

    static Cells cellsOf(const rules::Piece& p)
    {
        Cells out;
        for (int i = 0; i < p.count; ++i) {
            out.emplace_back(p.cells[size_t(i)].x, p.cells[size_t(i)].y);
        }
        return out;
    }
    Cells blockCells() const { return cellsOf(s.block); }
    Cells forecast() const { return cellsOf(s.landing()); }
    // Moves the falling block to the given cells (same count), keeping its type.
    void placeBlock(const Cells& cells)
    {
        for (size_t i = 0; i < cells.size(); ++i) {
            s.block.cells[i] = {cells[i].first, cells[i].second};
        }
    }
};

} // namespace pilo::testing

#pragma once

#include "common/screen_registry.h"
#include "engine/director.h"
#include "engine/random.h"
#include "harness/game_harness.h"
#include "play/play_layer.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace pilo::testing {

// The play layer on the null backend, with a scripted random source so the dealt types
// are known. The opening is skipped by calling startGame directly.
struct GameScene : ::testing::Test {
    GameHarness h;
    PlayLayer* game = nullptr;
    GameStatus* status = GameStatus::sharedInstance();
    std::deque<uint32_t> script; // consumed first, then a counting fallback
    uint32_t fallback = 0;

    void SetUp() override
    {
        registerScreen(ScreenId::Play, [] { return PlayLayer::scene(); });
        setRandom32Source([this] {
            if (script.empty()) {
                return fallback++;
            }
            const uint32_t v = script.front();
            script.pop_front();
            return v;
        });
    }
    void TearDown() override { setRandom32Source(nullptr); }

    // Builds the play scene (the queue is drawn from `types`) and lets it enter.
    PlayLayer* build(std::vector<int> types = {2, 2, 2, 2})
    {
        for (int t : types) {
            script.push_back(uint32_t(t));
        }
        auto scene = PlayLayer::scene();
        Director::instance().runWithScene(scene);
        game = dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag));
        return game;
    }
    PlayLayer* start(std::vector<int> types = {2, 2, 2, 2})
    {
        build(std::move(types));
        game->startGame();
        return game;
    }

    // Replaces the falling block by one of the given type at its spawn place.
    void deal(int type)
    {
        for (const auto& sprite : game->board().blockSprites()) {
            sprite->removeFromParent();
        }
        game->state().block.type = type;
        game->deal();
    }

    // The play's one record: the rules of the play layer under test.
    GameState& st() { return game->state(); }

    void fill(int row, int col, int type = 3) { game->placeCell(row, col, type); }
    void fillRow(int row, std::vector<int> holes = {})
    {
        for (int c = 0; c < 10; ++c) {
            if (std::find(holes.begin(), holes.end(), c) == holes.end()) {
                fill(row, c);
            }
        }
    }
    bool occupied(int row, int col) const
    {
        return game->state().cellType(row, col) != GameState::kEmpty;
    }
    std::vector<std::pair<int, int>> blockCells() const
    {
        std::vector<std::pair<int, int>> out;
        const rules::Piece& b = game->state().block;
        for (int i = 0; i < b.count; ++i) {
            out.emplace_back(b.cells[size_t(i)].x, b.cells[size_t(i)].y);
        }
        return out;
    }
    // Moves the falling block to the given cells (same count), keeping its type.
    void placeBlock(std::vector<std::pair<int, int>> cells)
    {
        for (size_t i = 0; i < cells.size(); ++i) {
            game->state().block.cells[i] = {cells[i].first, cells[i].second};
        }
    }
};

using Cells = std::vector<std::pair<int, int>>;

} // namespace pilo::testing

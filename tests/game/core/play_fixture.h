#pragma once

#include "common/screen_registry.h"
#include "core/game.h"
#include "engine/director.h"
#include "engine/random.h"
#include "harness/game_harness.h"

#include <deque>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace pilo::testing {

// A plain play layer on the null backend, with a scripted random source so the dealt
// types are known. The opening is skipped by calling startGame directly.
struct PlayFixture : ::testing::Test {
    GameHarness h;
    Game* game = nullptr;
    GameStatus* status = GameStatus::sharedInstance();
    std::deque<uint32_t> script; // consumed first, then a counting fallback
    uint32_t fallback = 0;

    void SetUp() override
    {
        registerScreen(ScreenId::Play, [] { return Game::scene(); });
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
    Game* build(std::vector<int> types = {2, 2, 2, 2})
    {
        for (int t : types) {
            script.push_back(uint32_t(t));
        }
        auto scene = Game::scene();
        Director::instance().runWithScene(scene);
        game = dynamic_cast<Game*>(scene->getChildByTag(Game::kSceneTag));
        return game;
    }
    Game* start(std::vector<int> types = {2, 2, 2, 2})
    {
        build(std::move(types));
        game->startGame();
        return game;
    }

    // Replaces the falling block by one of the given type at its spawn place.
    void deal(int type)
    {
        for (auto& c : game->blockCells) {
            c->sprite->removeFromParent();
        }
        status->blockType = type;
        game->createBlock();
    }

    void fill(int row, int col, int type = 3)
    {
        auto& cell = game->matrix[size_t(row)][size_t(col)];
        cell = GameCell::create();
        cell->type = type;
        cell->x = col;
        cell->y = row;
        cell->sprite = game->makeCellSprite(type);
        cell->sprite->setPosition(game->cellPosition(col, row));
        game->boardSprite->addChild(cell->sprite, 7);
    }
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
        return !game->matrix[size_t(row)][size_t(col)]->isEmpty();
    }

    std::vector<std::pair<int, int>> blockCells() const
    {
        std::vector<std::pair<int, int>> out;
        for (auto& c : game->blockCells) {
            out.emplace_back(c->x, c->y);
        }
        return out;
    }
    std::vector<std::pair<int, int>> forecast() const
    {
        std::vector<std::pair<int, int>> out;
        for (auto& c : game->forecastCells) {
            out.emplace_back(c->x, c->y);
        }
        return out;
    }
    // Moves the falling block to the given cells (same count), keeping its type.
    void placeBlock(std::vector<std::pair<int, int>> cells)
    {
        for (size_t i = 0; i < cells.size(); ++i) {
            game->blockCells[i]->x = cells[i].first;
            game->blockCells[i]->y = cells[i].second;
        }
    }
};

using Cells = std::vector<std::pair<int, int>>;

} // namespace pilo::testing

#include "common/game_context.h"
#include "engine/engine_context.h"

#include <gtest/gtest.h>

// The main of every test program that reaches the game: the engine's context, then the
// game's, as the game's own entry points build them.
int main(int argc, char** argv)
{
    pilo::EngineContext engine;
    pilo::GameContext game;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

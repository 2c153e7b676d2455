#include "engine/engine_context.h"

#include <gtest/gtest.h>

// A test program is an entry point like any other: it builds the engine's context
// first, and every test reaches the engine's objects through it.
int main(int argc, char** argv)
{
    pilo::EngineContext engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "engine/engine_context.h"

#include <cstdlib>
#include <gtest/gtest.h>

// No display and no sound card needed: draw off-screen and mix into nothing, unless
// the caller chose drivers. Set here rather than through CTest, whose discovered-test
// properties cannot carry two variables.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pilo::EngineContext engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Asks for absent sprite frames by name and counts log lines: five requests for one name and one
 * for another must give two lines, one per name.
 */
#include "engine/resources/sprite_frame_cache.h"
#include "engine/sprite.h"
#include "harness/engine_harness.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

TEST(SpriteFrameLookup, AMissingFrameIsLoggedOnceNotOnEveryRequest)
{
    testing::EngineHarness h;
    // The cache is shared by the whole process, so it is emptied first.
    SpriteFrameCache::instance().removeAll();
    testing::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    }
    EXPECT_EQ(Sprite::createWithSpriteFrameName("another_missing.png"), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
    SpriteFrameCache::instance().removeAll();
}

} // namespace
} // namespace pilo

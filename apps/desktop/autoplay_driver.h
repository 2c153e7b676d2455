#pragma once

#include "autoplay/planner/planner.h"
#include "replay/replay_file.h"

#include <functional>

namespace pilo::desktop {

// The demo: the autoplayer steers play, and between games it goes where a player
// would (classic from the main menu, or straight into one action stage), then
// retries from the result panel, for as long as the program runs. Its moves go out
// through `apply`, so a recording keeps them like a player's keys.
class AutoplayDriver {
public:
    using Apply = std::function<void(replay::Event::Op)>;
    AutoplayDriver(int stage, Apply apply);
    // Once per game tick, before the tick runs.
    void tick();

private:
    int stage_;
    Apply apply_;
    autoplay::Planner planner_;
    int cooldown_ = 0;
    int idleFrames_ = 0;
};

} // namespace pilo::desktop

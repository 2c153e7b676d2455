#pragma once

#include "autoplay/autoplayer.h"

#include <memory>

namespace pilo::desktop {

// The demo: the autoplayer steers play, and between games it goes where a player
// would (classic from the main menu, or straight into one action stage), then
// retries from the result panel, for as long as the program runs.
class AutoplayDriver {
public:
    explicit AutoplayDriver(int stage);
    // Once per frame, before the frame runs.
    void tick();

private:
    int stage_;
    autoplay::Autoplayer bot_;
    int idleFrames_ = 0;
};

} // namespace pilo::desktop

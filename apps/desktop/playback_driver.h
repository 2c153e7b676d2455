#pragma once

#include "replay/replay_file.h"

namespace pilo::desktop {

// Brings a replayed game in the way the recorded one came: from the main menu, with
// the recorded mode, stage, settings and entry route.
class PlaybackDriver {
public:
    explicit PlaybackDriver(const replay::Header& header) : header_(header) {}
    // Once per tick before it runs, until the game has been asked for.
    void tick();
    bool entered() const { return entered_; }

private:
    replay::Header header_;
    bool entered_ = false;
};

} // namespace pilo::desktop

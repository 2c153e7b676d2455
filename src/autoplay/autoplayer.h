#pragma once

#include "autoplay/planner/rules_player.h"

namespace pilo {
class PlayLayer;
} // namespace pilo

namespace pilo::autoplay {

// The rules player at the controls of a running play layer: its moves go through the
// block operations the on-screen controls call.
class Autoplayer {
public:
    using Config = RulesPlayer::Config;
    Autoplayer() = default;
    explicit Autoplayer(Config config) : player_(std::move(config)) {}

    // One move on the running scene's play layer, if there is one.
    void tick();
    // Plays one move; false when it is not the moment to move.
    bool move(PlayLayer& game);

    long movesMade() const { return player_.movesMade(); }

private:
    RulesPlayer player_;
};

// The play layer of the running scene, or null.
PlayLayer* runningGame();

} // namespace pilo::autoplay

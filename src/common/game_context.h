#pragma once

#include "common/game_status.h"
#include "common/host_services.h"
#include "common/kp_util.h"
#include "common/screen_registry.h"
#include "engine/current_context.h"

namespace pilo {

// The game's process-wide objects, beside the engine's: built by the entry point after
// its engine context (main, the library's load, a test program's main) and gone before
// it, in the reverse order of their members. GameStatus::sharedInstance() and the other
// accessors are thin accessors to it; reset() is the one a test harness calls.
class GameContext {
    // First of all members (see CurrentContext).
    CurrentContext<GameContext> current_;

public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    static GameContext& instance() { return CurrentContext<GameContext>::get("game"); }
    static bool exists() { return CurrentContext<GameContext>::exists(); }

    // Back to a new process: the status and the touch priority as built, no host and no
    // call-back waiting, no menu shown yet. The screens stay registered.
    void reset();

    GameStatus status;
    KpUtil util;
    ScreenBuilders screens;
    // The main menu's count of this player's plays, read from the store on each entry.
    int menuPlayingTimes = 0;
    // Declared last, so it goes first: the call-backs it holds may reach every object
    // above as they go.
    HostServicesState hostServices;
};

} // namespace pilo

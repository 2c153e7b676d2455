#pragma once

#include "replay/replay_file.h"

#include <string>

namespace pilo {
class SettingsStore;
}

namespace pilo::replay {

// The settings key of how many recent replays are kept (besides the bests).
inline constexpr const char* kReplaysKeptKey = "ReplaysKept";
inline constexpr int kDefaultReplaysKept = 20;
inline constexpr int kMinReplaysKept = 1, kMaxReplaysKept = 1000;

// The stored count, clamped (with one log line) into kMinReplaysKept..kMaxReplaysKept:
// a count below one would throw away the game just played and every other.
int replaysKept(SettingsStore& store);

// Saves a finished game in `folder` (created when missing) as
// <UTC time>-<ms>-<n>-<classic|stageNN>[-best].pilorep. A game that beats every kept replay of the
// same mode and stage is a best and is kept for good; of the others only the newest
// `keepLast` stay. Returns the path written, or empty with `error` set.
std::string keepReplay(const std::string& folder, const Replay& replay, int keepLast,
                       std::string& error);

} // namespace pilo::replay

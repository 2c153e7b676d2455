#pragma once

#include "common/desktop_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pilo::replay {

inline constexpr uint16_t kFormatVersion = 3;
// Version 1 knew neither the player's keys nor handling: it plays with the defaults.
inline constexpr uint16_t kOldestFormatVersion = 1;

// One input, stamped with the game tick (1/60 s, counted from the moment the game's
// first screen was built) before which it is applied.
struct Event {
    enum class Kind : uint8_t { KeyDown, KeyUp, Touch, Op, Background, Foreground };
    enum class Op : uint8_t {
        Hold,
        Turn,
        MoveLeft,
        MoveRight,
        HardDrop
    }; // stored: values never change
    uint32_t tick = 0;
    Kind kind = Kind::KeyDown;
    uint8_t key = 0;   // index into gameKeyNames() for KeyDown and KeyUp
    uint8_t phase = 0; // touch phase: began, moved, ended, cancelled
    uint32_t touchId = 0;
    float x = 0, y = 0; // touch point in window points, origin at the bottom left
    Op op = Op::HardDrop;

    bool operator==(const Event&) const = default;
};

// How the recorded game's first screen came in, so playback enters the same way.
enum EntryFlags : uint8_t {
    kEntryFade = 1,       // through the faded route (menu, stage select, retry)
    kEntryInsideTick = 2, // built while a tick ran (the menu's call-back), not between ticks
};

enum StartFlags : uint8_t { kStartPlaying = 1, kStartPlayEnded = 2, kStartWaiting = 4 };

struct Header {
    std::string programVersion;
    bool actionMode = false;
    uint8_t stage = 1;
    uint8_t entry = kEntryFade;
    uint64_t seed = 0;
    int32_t startLevel = 1, startScore = 0, startLines = 0;
    // What the shared play state held when the game's first screen was built: a retry
    // starts from what the last game left there.
    uint8_t startBlockType = 0;
    uint8_t startFlags = 0; // kStartPlaying | kStartPlayEnded | kStartWaiting
    uint8_t joystickType = 1;
    bool forecastOn = true;
    bool gestureOn = true;
    float windowWidth = 480, windowHeight = 800; // points
    // The player's keys and handling: the same key must do the same, and repeat alike.
    std::array<std::string, kKeyActionCount> keys = DesktopSettings{}.keys;
    int32_t repeatDelayMs = DesktopSettings::kDefaultRepeatDelayMs;
    int32_t repeatIntervalMs = DesktopSettings::kDefaultRepeatIntervalMs;
    int32_t softDropMs = DesktopSettings::kDefaultSoftDropMs;
    // Version 3: whether the on-screen buttons were hidden, so touches where they stand
    // do the same.
    bool touchButtonsHidden = false;
    // The end: ticks played and the state then.
    uint32_t endTick = 0;
    uint64_t digest = 0;
    int32_t score = 0, lines = 0, level = 1;

    bool operator==(const Header&) const = default;
};

struct Replay {
    Header header;
    std::vector<Event> events;
    bool operator==(const Replay&) const = default;
};

// The recorded keys and handling over `settings` (volumes are left as they are).
void applyHandling(const Header& header, DesktopSettings& settings);
void recordHandling(const DesktopSettings& settings, Header& header);

// The keys a replay can carry, in the order their index is stored (append only, so an
// older file's indices keep their meaning).
std::span<const char* const> gameKeyNames();
// The index of a game key, or -1 for a key no game screen answers.
int gameKeyIndex(const std::string& name);

std::vector<uint8_t> encode(const Replay& replay);
// Nothing (and `error` set to one line) for a damaged file or an unknown version.
std::optional<Replay> decode(std::span<const uint8_t> bytes, std::string& error);
// Only the header, skipping the events (the store reads many files).
std::optional<Header> decodeHeader(std::span<const uint8_t> bytes, std::string& error);

// Written beside the target and renamed over it, so a reader sees the old file or
// the whole new one.
bool writeFile(const std::string& path, const Replay& replay, std::string& error);
std::optional<Replay> readFile(const std::string& path, std::string& error);

} // namespace pilo::replay

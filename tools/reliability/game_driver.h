#pragma once

#include "engine/log.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pilo {
class Screen;
class PlayLayer;
} // namespace pilo

namespace pilo::reliability {

// The screens a run can be on. Transition: a fade between two of them.
enum class ScreenKind { None, Transition, Splash, Menu, StageSelect, Options, Help, Play, Other };
const char* screenName(ScreenKind kind);

// What must come back to its value whenever the menu is reached again.
struct LiveCounts {
    int nodes = 0;
    int textures = 0;
    size_t frames = 0;         // sprite-frame cache
    size_t cachedTextures = 0; // texture cache
    bool operator==(const LiveCounts&) const = default;
    std::string text() const;
};
LiveCounts liveCounts();

// Resident set in kB, and the allocator's live bytes when built with the address
// sanitizer (-1 without it).
struct MemoryFigures {
    long residentKb = 0;
    long long heapBytes = -1;
};
MemoryFigures memoryNow();

// Collects the game's warning and error lines while it lives; the rest is dropped.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string text;
    };
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    size_t countContaining(std::string_view needle) const;
    // The first line holding needle, as "tag: text"; empty when there is none.
    std::string firstContaining(std::string_view needle) const;
    size_t total() const { return total_; }

private:
    std::vector<Line> lines_;
    size_t total_ = 0;
    bool echo_;
};

struct BootOptions {
    std::string assets;
    std::string dataDir;
    uint64_t seed = 1;
    bool drawEveryFrame = true;
    // Sleep between frames while a promotion transfer runs (the workers run in real time).
    bool realTimeTransfers = false;
};

// Boots the whole game as a host would (application delegate, every screen, null
// backends) and steps it one frame at a time with a fake wall clock.
class GameDriver {
public:
    explicit GameDriver(const BootOptions& options);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    void step(int frames = 1);
    // Steps until done() holds; false when maxFrames pass first.
    bool stepUntil(const std::function<bool()>& done, long maxFrames);

    ScreenKind screen() const;
    Screen* layer() const;
    PlayLayer* play() const;
    uint64_t frames() const { return frames_; }

    // Taps at base units of the design grid, or of the visible area's corner.
    void tapBase(float x, float y);
    void tapCorner(float x, float y);

    // Host calls the game made (the desktop-like host answers advertisements at once).
    static long hostCalls();

private:
    void tapWorld(float x, float y);
    uint64_t frames_ = 0;
    double clockMs_ = 1000;
    bool realTime_ = false;
};

} // namespace pilo::reliability

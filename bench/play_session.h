#pragma once

#include "engine/backend/renderer.h"
#include "engine/geometry.h"
#include "play/play_layer.h"

#include <memory>

namespace pilo::bench {

// A classic game at level 10 on the real play screen and assets, stepped one frame at
// a time with a fake clock and a seeded random source, so every run sees the same
// frames. The board is kept half full; armClear() readies three lines that the next
// hard drop clears, with a combo, as a player in a streak would.
// Takes down what a benchmark session built on the engine: its scenes, the renderer,
// the pending host call-backs, the frame and texture caches and the fake clock.
void endEngineSession();

class PlaySession {
public:
    static constexpr Size kWindow{640, 960};
    static constexpr float kDt = 1.0f / 60;
    // The frames after a drop that still have every animation of it in flight.
    static constexpr int kBusyFrames = 24;

    explicit PlaySession(std::unique_ptr<Renderer> renderer, int level = 10);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    PlayLayer* play() const;
    void frame();
    void frames(int n);
    // Frames until no action runs (the last drop's animations are over).
    void settle();

    // Untimed: the last drop's animations end, rows 6 to 8 fill but for column 9, and
    // a vertical three-cell block waits above the gap.
    void armClear();
    // The hard drop, through the fall button as a player taps it: three lines clear.
    void dropBlock();
    // A fresh block of the given kind at the top, in place of the falling one.
    void dealBlock(int type);
    // Frames until the falling block has just moved one step down; between two such
    // steps nothing on the screen changes.
    void waitForFallStep();

    // Taps a control through the director's touch path, between frames.
    enum class Control { Left, Right, Fall };
    void tap(Control control);
    Vec2 controlPoint(Control control) const;

private:
    void fillBoard();
    void fill(int row, int column);

    double clockMs_ = 1000;
    int linesBefore_ = 0;
};

// Stops the run with a message when the scene is not what a figure needs.
[[noreturn]] void scenarioBroken(const char* what);

} // namespace pilo::bench

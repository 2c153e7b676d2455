#pragma once

#include "engine/frame_stats.h"
#include "engine/geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pilo {

class RenderQueue;

// The frame statistics read-out: rate, a graph of where the last frames' time went,
// what they drew and what the process holds. The director marks the phases of each
// frame and asks it to draw last, on top of the scene; while it is not shown, the
// director calls none of this.
class DebugOverlay {
public:
    // Seconds on a steady clock; the real one by default.
    using Clock = std::function<double()>;
    explicit DebugOverlay(Clock clock = {});

    // Phase marks, in frame order. A draw outside a frame (a screenshot) is not timed.
    void frameStarted();
    void updateFinished();
    void drawStarted();
    void sceneSubmitted(size_t quads, size_t drawCalls);
    void presentStarted();
    void presentFinished();
    void frameFinished();

    // Adds the overlay's quads after what the queue holds, so they land on top.
    void draw(RenderQueue& queue, Size world, int targetWidth, int targetHeight);

    struct Line {
        std::string text;
        Color4 color;
    };
    // The read-out as it is drawn.
    std::vector<Line> lines();
    const FrameStats& stats() const { return stats_; }

private:
    double now() const;

    Clock clock_;
    FrameStats stats_;
    FrameSample pending_;
    double frameStart_ = 0;
    double mark_ = 0;
    bool inFrame_ = false;
    std::optional<size_t> resident_;
    double residentReadAt_ = -1e9;
};

} // namespace pilo

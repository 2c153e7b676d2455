#pragma once

#include <array>
#include <cstddef>

namespace pilo {

// Where one frame's time went, in milliseconds.
struct FrameSample {
    float updateMs = 0;  // timers and actions
    float submitMs = 0;  // walking the scene and handing its quads to the renderer
    float presentMs = 0; // the renderer finishing and showing the frame
    float totalMs() const { return updateMs + submitMs + presentMs; }
};

// The last few seconds of frames, for the overlay's graph and rate.
class FrameStats {
public:
    static constexpr size_t kHistory = 120; // two seconds at 60 frames per second

    // `startSeconds` is when the frame began, on any steady clock.
    void record(double startSeconds, const FrameSample& sample);
    // What the last drawn frame submitted (the overlay's own quads not included).
    void recordDraw(size_t quads, size_t drawCalls);

    size_t size() const { return count_; }
    // age 0 is the newest frame; age < size().
    const FrameSample& sample(size_t age) const;
    // Frames begun in the second before the newest one; 0 until two frames are known.
    float framesPerSecond() const;
    size_t quads() const { return quads_; }
    size_t drawCalls() const { return drawCalls_; }

private:
    size_t index(size_t age) const { return (next_ + kHistory - 1 - age) % kHistory; }

    std::array<FrameSample, kHistory> samples_{};
    std::array<double, kHistory> starts_{};
    size_t next_ = 0;
    size_t count_ = 0;
    size_t quads_ = 0;
    size_t drawCalls_ = 0;
};

} // namespace pilo

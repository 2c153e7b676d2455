#include "engine/frame_stats.h"

namespace pilo {

void FrameStats::record(double startSeconds, const FrameSample& sample)
{
    samples_[next_] = sample;
    starts_[next_] = startSeconds;
    next_ = (next_ + 1) % kHistory;
    if (count_ < kHistory) {
        ++count_;
    }
}

void FrameStats::recordDraw(size_t quads, size_t drawCalls)
{
    quads_ = quads;
    drawCalls_ = drawCalls;
}

const FrameSample& FrameStats::sample(size_t age) const
{
    return samples_[index(age)];
}

float FrameStats::framesPerSecond() const
{
    if (count_ < 2) {
        return 0;
    }
    const double newest = starts_[index(0)];
    // The oldest frame still inside the window gives the span the intervals cover.
    size_t age = 0;
    while (age + 1 < count_ && newest - starts_[index(age + 1)] <= 1.0) {
        ++age;
    }
    if (age == 0) {
        // Slower than one frame a second: the last interval alone.
        const double span = newest - starts_[index(1)];
        return span > 0 ? float(1.0 / span) : 0;
    }
    const double span = newest - starts_[index(age)];
    return span > 0 ? float(double(age) / span) : 0;
}

} // namespace pilo

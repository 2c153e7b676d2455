#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace pilo {

// The touch ids the host has begun and not yet ended. A host that begins ids and never
// ends them would grow the engine's touch table without end; past the limit the
// oldest is cancelled to make room, as a finger lifted off the glass.
class TouchIds {
public:
    explicit TouchIds(size_t limit = 16) : limit_(limit) {}

    enum class Phase { Began, Moved, Ended, Cancelled };
    // Records the touch; calls `cancel` with each id that must be cancelled first.
    void note(Phase phase, int id, const std::function<void(int)>& cancel);
    size_t liveCount() const { return live_.size(); }
    void clear() { live_.clear(); }

private:
    size_t limit_;
    std::vector<int> live_; // oldest first
};

} // namespace pilo

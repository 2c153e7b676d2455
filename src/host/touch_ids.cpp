#include "host/touch_ids.h"

#include <algorithm>

namespace pilo {

void TouchIds::note(Phase phase, int id, const std::function<void(int)>& cancel)
{
    const auto it = std::find(live_.begin(), live_.end(), id);
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        if (it != live_.end()) {
            live_.erase(it);
        }
        return;
    }
    if (phase != Phase::Began || it != live_.end()) {
        return; // a moved touch, or a begun id begun again (the engine replaces it)
    }
    while (!live_.empty() && live_.size() >= limit_) {
        const int oldest = live_.front();
        live_.erase(live_.begin());
        cancel(oldest);
    }
    live_.push_back(id);
}

} // namespace pilo

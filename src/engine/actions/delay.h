#pragma once

#include "engine/action.h"
#include "engine/actions/action_util.h"

namespace pilo {

// Does nothing for a while; a zero delay ends on its first step.
class DelayTime : public ActionInterval {
public:
    static Ref<DelayTime> create(float duration)
    {
        return Ref<DelayTime>(new DelayTime(action_util::sanitizeDuration(duration)));
    }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

} // namespace pilo

/*
 * Runs a stored function as an instant action: create refuses an empty one with a log line and a
 * null Ref, and ActionInstant::step reaches the call through update.
 */
#include "engine/actions/call_func.h"

#include "engine/log.h"

namespace pilo {

namespace {
constexpr const char* kTag = "actions";
}

Ref<CallFunc> CallFunc::create(std::function<void()> fn)
{
    if (!fn) {
        PILO_LOGE(kTag, "CallFunc without a function");
        return nullptr;
    }
    return Ref<CallFunc>(new CallFunc(std::move(fn)));
}

void CallFunc::update(float)
{
    Ref<Action> keep(this); // the call may drop the last outside reference to this action
    fn_();
}

Ref<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn)
{
    if (!fn) {
        PILO_LOGE(kTag, "CallFuncN without a function");
        return nullptr;
    }
    return Ref<CallFuncN>(new CallFuncN(std::move(fn)));
}

void CallFuncN::update(float)
{
    // Without this reference, a call that releases the action could destroy fn_ and its captures
    // while they are still running.
    Ref<Action> keep(this);
    fn_(target_);
}

Ref<CallFuncND> CallFuncND::create(std::function<void(Node*, void*)> fn, void* data)
{
    if (!fn) {
        PILO_LOGE(kTag, "CallFuncND without a function");
        return nullptr;
    }
    return Ref<CallFuncND>(new CallFuncND(std::move(fn), data));
}

void CallFuncND::update(float)
{
    Ref<Action> keep(this);
    // data_ is passed through unchanged and is not freed here.
    fn_(target_, data_);
}

} // namespace pilo

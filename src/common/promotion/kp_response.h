#pragma once

#include "engine/object.h"

#include <functional>
#include <type_traits>

namespace pilo {

// A call-back waiting for the picture download: a target and one of its member
// functions without arguments. The target is not retained; the poller that runs the
// call-back lives on the target's screen and stops with it.
class KpResponse : public Object {
public:
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<KpResponse> create(T* target, void (U::*selector)())
    {
        U* self = target;
        if (!self || !selector) {
            return create(target, std::function<void()>());
        }
        return create(target, [self, selector] { (self->*selector)(); });
    }
    static Ref<KpResponse> create(Object* target, std::function<void()> selector)
    {
        return Ref<KpResponse>(new KpResponse(target, std::move(selector)));
    }

    Object* target() const { return target_; }
    bool hasSelector() const { return bool(selector_); }
    void call() const
    {
        if (selector_) {
            selector_();
        }
    }

private:
    KpResponse(Object* target, std::function<void()> selector)
        : target_(target), selector_(std::move(selector))
    {
    }
    Object* target_;
    std::function<void()> selector_;
};

} // namespace pilo

#pragma once

#include "engine/action.h"

#include <functional>
#include <type_traits>

namespace pilo {

// Instant call-backs. The member-function forms hold the object weakly, like the
// target: it must outlive the action (in practice it is the target or an ancestor,
// whose clean-up stops the action). An empty function or a null object gives null.

class CallFunc : public ActionInstant {
public:
    static Ref<CallFunc> create(std::function<void()> fn);
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<CallFunc> create(T* object, void (U::*fn)())
    {
        U* self = object;
        if (!self || !fn) {
            return create(std::function<void()>());
        }
        return create([self, fn] { (self->*fn)(); });
    }
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Called with the action's target.
class CallFuncN : public ActionInstant {
public:
    static Ref<CallFuncN> create(std::function<void(Node*)> fn);
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<CallFuncN> create(T* object, void (U::*fn)(Node*))
    {
        U* self = object;
        if (!self || !fn) {
            return create(std::function<void(Node*)>());
        }
        return create([self, fn](Node* n) { (self->*fn)(n); });
    }
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

// Called with the action's target and a pointer the caller owns.
class CallFuncND : public ActionInstant {
public:
    static Ref<CallFuncND> create(std::function<void(Node*, void*)> fn, void* data);
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<CallFuncND> create(T* object, void (U::*fn)(Node*, void*), void* data)
    {
        U* self = object;
        if (!self || !fn) {
            return create(std::function<void(Node*, void*)>(), data);
        }
        return create([self, fn](Node* n, void* d) { (self->*fn)(n, d); }, data);
    }
    void update(float t) override;

private:
    CallFuncND(std::function<void(Node*, void*)> fn, void* data) : fn_(std::move(fn)), data_(data)
    {
    }
    std::function<void(Node*, void*)> fn_;
    void* data_;
};

} // namespace pilo

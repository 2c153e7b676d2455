#pragma once

#include "engine/assert.h"

#include <cstddef>
#include <utility>

namespace pilo {

// Intrusive reference count shared by every engine object. Game code never calls
// retain/release directly; it holds objects through Ref<T>.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() const { ++refs_; }
    void release() const
    {
        PILO_ASSERT(refs_ > 0, "release of an object nobody holds");
        if (--refs_ == 0) {
            delete this;
        }
    }
    int referenceCount() const { return refs_; }

private:
    mutable int refs_ = 0;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) { acquire(); }
    Ref(const Ref& o) : p_(o.p_) { acquire(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ref(const Ref<U>& o) : p_(o.get()) { acquire(); }
    template <class U> Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() { drop(); }

    Ref& operator=(Ref o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    // A raw pointer out of a temporary would outlive the only reference to the object,
    // so the pointer conversions exist for named references only.
    T* get() const& { return p_; }
    T* get() const&& = delete;
    operator T*() const& { return p_; }
    operator T*() const&& = delete;
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Gives up ownership without releasing; used for converting moves.
    T* detach() { return std::exchange(p_, nullptr); }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

private:
    void acquire()
    {
        if (p_) {
            p_->retain();
        }
    }
    void drop()
    {
        if (p_) {
            p_->release();
        }
    }
    T* p_ = nullptr;
};

template <class T, class U> Ref<T> refCast(const Ref<U>& r)
{
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace pilo

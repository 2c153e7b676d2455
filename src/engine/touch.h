#pragma once

#include "engine/geometry.h"
#include "engine/object.h"

#include <vector>

namespace pilo {

// One finger. Locations are in points, origin bottom left (the world space of scenes).
class Touch : public Object {
public:
    explicit Touch(int id) : id_(id) {}
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }

    void setLocation(Vec2 p)
    {
        previous_ = location_;
        location_ = p;
    }
    void begin(Vec2 p) { start_ = previous_ = location_ = p; }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

using TouchSet = std::vector<Touch*>;

// A delegate that claims single touches; asked first, in priority order.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

// A delegate that sees every touch left over by the targeted ones, all at once.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet&) {}
};

} // namespace pilo

#pragma once

#include "engine/action.h"

#include <cstddef>

namespace pilo {

// Screen timeline of Sequence and Repeat: parts that run one after another, each
// started with the target when its turn comes (so relative parts start where the
// previous one stopped). The clock is the composite's own, in seconds from its start;
// part boundaries are fixed points on it, so float steps never drift them.
//
// A part whose end the clock has passed gets update(1) and stop() before the next one
// starts, all within one step if need be; zero-length parts fire once when reached.
// The last part is only stopped with the composite, so an outer curve that swings
// back (a bounce) moves it back. A curve never rewinds into an earlier part.
class SerialAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

protected:
    explicit SerialAction(float duration) : ActionInterval(duration) {}
    virtual size_t partCount() const = 0;
    virtual FiniteTimeAction* part(size_t i) const = 0;
    virtual double partStart(size_t i) const = 0;
    virtual double partEnd(size_t i) const = 0;

private:
    void advanceTo(double time);

    size_t current_ = 0;
    bool currentStarted_ = false;
    bool currentAtEnd_ = false;
    // Bumped by every start and stop; a call-back that stops or restarts this action
    // (or removes its target) ends the pass that ran it.
    unsigned run_ = 0;
};

} // namespace pilo

#pragma once

#include "engine/actions/serial_action.h"

namespace pilo {

// Runs an action `times` times, restarting it with the target each time (relative
// actions go on from where the last run left them). Time past the end of one run
// counts toward the next.
class Repeat : public SerialAction {
public:
    static Ref<Repeat> create(const Ref<FiniteTimeAction>& action, int times);

protected:
    size_t partCount() const override { return times_; }
    FiniteTimeAction* part(size_t) const override { return inner_; }
    double partStart(size_t i) const override
    {
        return static_cast<double>(i) * inner_->duration();
    }
    double partEnd(size_t i) const override
    {
        return i + 1 == times_ ? duration_ : static_cast<double>(i + 1) * inner_->duration();
    }

private:
    Repeat(FiniteTimeAction* action, size_t times, float duration)
        : SerialAction(duration), inner_(action), times_(times)
    {
    }
    Ref<FiniteTimeAction> inner_;
    size_t times_;
};

// Runs an interval action again and again; never done. Time past the end of one run
// counts toward the next, and a zero-length action runs once per step.
class RepeatForever : public Action {
public:
    static Ref<RepeatForever> create(const Ref<ActionInterval>& action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

private:
    explicit RepeatForever(ActionInterval* action) : inner_(action) {}
    Ref<ActionInterval> inner_;
    double loopTime_ = 0;
    unsigned run_ = 0; // see SerialAction
};

} // namespace pilo

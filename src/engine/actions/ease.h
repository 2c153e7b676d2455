#pragma once

#include "engine/action.h"

namespace pilo {

// The bounce-out curve: falls onto 1 and bounces three times, each bounce lower.
// Exactly 0 at 0 and 1 at 1.
float bounceOut(float t);

// Runs an interval action on a reshaped time curve; same duration.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit ActionEase(ActionInterval* inner) : ActionInterval(inner->duration()), inner_(inner) {}
    virtual float ease(float t) const = 0;

private:
    Ref<ActionInterval> inner_;
};

class EaseBounceOut : public ActionEase {
public:
    // Null when the action is null.
    static Ref<EaseBounceOut> create(const Ref<ActionInterval>& action);

protected:
    float ease(float t) const override { return bounceOut(t); }

private:
    explicit EaseBounceOut(ActionInterval* inner) : ActionEase(inner) {}
};

// Moves its action in `steps` even jumps and holds still between them: a slow
// decoration then changes the picture on a few frames a second, not on every frame.
// Exactly 0 at 0 and 1 at 1, like every curve.
class EaseSteps : public ActionEase {
public:
    // Null when the action is null; at least one step.
    static Ref<EaseSteps> create(const Ref<ActionInterval>& action, int steps);

protected:
    float ease(float t) const override;

private:
    EaseSteps(ActionInterval* inner, int steps) : ActionEase(inner), steps_(steps) {}
    int steps_;
};

} // namespace pilo

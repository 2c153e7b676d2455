#pragma once

#include "engine/object.h"

namespace pilo {

class Node;

// Base of every action. The action manager steps running actions once per frame,
// starting at the first action pass after runAction. The target is held weakly: a
// node's actions are removed when it is cleaned up or destroyed.
class Action : public Object {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    // Advance by dt seconds.
    virtual void step(float dt) = 0;
    // Progress in 0..1 (finite actions); composite actions drive children through it.
    virtual void update(float /*t*/) {}

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    static constexpr int kNoTag = -1;

protected:
    Node* target_ = nullptr;
    int tag_ = kNoTag;
};

class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float d) : duration_(d) {}
    float duration_;
};

// An action that runs for a duration. It ends on the first frame at which its elapsed
// time reaches the duration (with a tolerance of a microsecond for float steps).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double elapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float d) : FiniteTimeAction(d) {}
    double elapsed_ = 0;
};

// Runs once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool done_ = false;
};

} // namespace pilo

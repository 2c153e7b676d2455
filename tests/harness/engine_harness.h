#pragma once

#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"
#include "engine/node.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pilo::testing {

// Boots the director on the null backend with a fake clock and a seeded random
// source; steps frames with a fixed dt and injects touches.
class EngineHarness {
public:
    explicit EngineHarness(Size window = {320, 480});
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    static constexpr float kDt = 1.0f / 60;

    // Runs n frames; the fake wall clock advances with them.
    void step(int frames = 1, float dt = kDt);
    void stepSeconds(float seconds, float dt = kDt);
    double nowMs() const { return clockMs_; }
    void advanceClock(double ms) { clockMs_ += ms; }

    // Touches in window points (origin bottom left).
    void touchDown(Vec2 p, int id = 0);
    void touchMove(Vec2 p, int id = 0);
    void touchUp(Vec2 p, int id = 0);
    void touchCancel(Vec2 p, int id = 0);
    void tap(Vec2 p, int id = 0);

    NullRenderer& renderer() const { return *renderer_; }

private:
    NullRenderer* renderer_;
    double clockMs_ = 1000;
};

// Depth-first search of a subtree for a node with the tag.
Node* findByTag(Node* root, int tag);
// All nodes of a subtree, depth first.
void collectNodes(Node* root, std::vector<Node*>& out);

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& needle) const;

private:
    std::vector<std::string> lines_;
};

} // namespace pilo::testing

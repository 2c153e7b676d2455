/*
 * Puts the process-wide engine state into a known start and drives it by hand, so that tests give
 * the same result on each run. The constructor resets the context, installs a null renderer and
 * replaces the wall clock and random seeds. Stepping moves that clock and the director's main loop
 * together, and touches go straight to the director. The clock and log hooks capture their owner,
 * so each destructor removes its hook.
 */
#include "harness/engine_harness.h"

#include "engine/clock.h"
#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/random.h"

namespace pilo::testing {

EngineHarness::EngineHarness(Size window)
{
    EngineContext::instance().reset();
    auto& d = Director::instance();
    auto r = std::make_unique<NullRenderer>();
    // The director takes ownership below, so renderer_ only borrows and is valid while the
    // director keeps this renderer.
    renderer_ = r.get();
    d.setRenderer(std::move(r));
    d.setWindowSize(window, window);
    setWallClock([this] { return clockMs_; });
    seedRandom32(12345);
    resetLrand48();
}

EngineHarness::~EngineHarness()
{
    EngineContext::instance().reset();
    setWallClock(nullptr);
}

void EngineHarness::step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so code run in the frame already sees the frame's new time.
        clockMs_ += double(dt) * 1000.0;
        Director::instance().mainLoop(dt);
    }
}

void EngineHarness::stepSeconds(float seconds, float dt)
{
    // Adding a half rounds to the nearest frame, so a quotient such as 59.9999 still runs 60
    // frames.
    step(int(seconds / dt + 0.5f), dt);
}

void EngineHarness::touchDown(Vec2 p, int id)
{
    Director::instance().handleTouchInPoints(Director::TouchPhase::Began, id, p);
}

void EngineHarness::touchMove(Vec2 p, int id)
{
    Director::instance().handleTouchInPoints(Director::TouchPhase::Moved, id, p);
}

void EngineHarness::touchUp(Vec2 p, int id)
{
    Director::instance().handleTouchInPoints(Director::TouchPhase::Ended, id, p);
}

void EngineHarness::touchCancel(Vec2 p, int id)
{
    Director::instance().handleTouchInPoints(Director::TouchPhase::Cancelled, id, p);
}

void EngineHarness::tap(Vec2 p, int id)
{
    touchDown(p, id);
    touchUp(p, id);
}

Node* findByTag(Node* root, int tag)
{
    if (!root) {
        return nullptr;
    }
    if (root->tag() == tag) {
        return root;
    }
    for (const auto& c : root->children()) {
        // The first match in child order wins, and a parent comes before its children.
        if (Node* n = findByTag(c.get(), tag)) {
            return n;
        }
    }
    return nullptr;
}

void collectNodes(Node* root, std::vector<Node*>& out)
{
    if (!root) {
        return;
    }
    out.push_back(root);
    for (const auto& c : root->children()) {
        collectNodes(c.get(), out);
    }
}

LogCapture::LogCapture()
{
    setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
        lines_.push_back(tag + ": " + text);
    });
}

LogCapture::~LogCapture()
{
    setLogSink(nullptr);
}

bool LogCapture::contains(const std::string& needle) const
{
    for (const auto& l : lines_) {
        if (l.find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace pilo::testing

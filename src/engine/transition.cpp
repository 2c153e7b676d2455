/*
 * Fades from one scene to the next through a full-screen quad of one colour. start() enters the
 * incoming scene and schedules tick(), which sums elapsed_, lets the outgoing scene go at half
 * time and ends in finish(); visit() reads the same elapsed_ to choose the scene and the colour's
 * strength.
 */
#include "engine/transition.h"

#include "engine/director.h"
#include "engine/render_queue.h"

#include <algorithm>

namespace pilo {

Ref<TransitionFade> TransitionFade::create(float duration, const Ref<Scene>& incoming, Color3 color)
{
    if (!incoming) {
        return nullptr;
    }
    Ref<TransitionFade> t(new TransitionFade);
    t->in_ = incoming;
    t->duration_ = std::max(duration, 0.0f);
    t->color_ = color;
    return t;
}

void TransitionFade::start(Scene* outgoing)
{
    out_ = outgoing;
    elapsed_ = 0;
    Scene::onEnter();
    in_->onEnter();
    schedule(&TransitionFade::tick);
}

void TransitionFade::tick(float dt)
{
    elapsed_ += dt;
    if (out_ && elapsed_ >= duration_ / 2) {
        releaseOutgoing(); // hidden from here on
    }
    // The small margin keeps rounding in the summed frame times from costing an extra frame.
    if (elapsed_ + 1e-6f >= duration_) {
        finish();
    }
}

void TransitionFade::releaseOutgoing()
{
    // out_ is emptied before the handlers run, so a finish() called from onExit() cannot release
    // the scene twice; the local reference keeps it alive through cleanup().
    Ref<Scene> out = std::move(out_);
    out_.reset();
    out->onExit();
    out->cleanup();
}

void TransitionFade::finish()
{
    if (finished_) {
        return;
    }
    finished_ = true;
    unschedule(&TransitionFade::tick);
    Ref<TransitionFade> keep(this);
    if (out_) {
        releaseOutgoing();
    }
    Scene::onExit();
    Director::instance().transitionFinished(this, in_);
}

void TransitionFade::cleanup()
{
    Scene::cleanup();
    // A transition cut short leaves its incoming scene to the director.
    out_.reset();
}

void TransitionFade::visit(RenderQueue& queue, const Affine& parentToWorld, bool parentDirty)
{
    const float half = duration_ / 2;
    const bool firstHalf = elapsed_ < half && out_;
    Scene* shown = firstHalf ? out_.get() : in_.get();
    if (shown) {
        shown->visit(queue, parentToWorld, true);
    }
    float alpha = 1;
    if (half > 0) {
        // With a duration of 1, the old scene at 0.25 and the new one at 0.75 are both covered at
        // alpha 0.5.
        alpha = firstHalf ? elapsed_ / half : 1 - (elapsed_ - half) / half;
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const Size s = Director::instance().winSize();
    const Vec2 corners[4] = {parentToWorld.apply({0, 0}), parentToWorld.apply({s.width, 0}),
                             parentToWorld.apply({s.width, s.height}),
                             parentToWorld.apply({0, s.height})};
    const Vec2 uv[4] = {};
    queue.addQuad(nullptr, corners, uv,
                  {color_.r, color_.g, color_.b, static_cast<uint8_t>(alpha * 255 + 0.5f)});
    (void)parentDirty;
}

} // namespace pilo

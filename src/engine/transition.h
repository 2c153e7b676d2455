#pragma once

#include "engine/scene.h"

namespace pilo {

// Replaces the running scene through a colour: the old scene fades out to the colour
// over half the duration, the new one fades in from it over the other half. The new
// scene's entry handler runs when the fade starts; the old scene stays live (actions,
// timers) while it shows and goes, exit handler and all, once the colour has hidden it
// half way, so that what only it held can go before the new scene is first drawn.
class TransitionFade : public Scene {
public:
    static Ref<TransitionFade> create(float duration, const Ref<Scene>& incoming,
                                      Color3 color = {0, 0, 0});

    Scene* incoming() const { return in_; }
    Scene* outgoing() const { return out_; }
    float duration() const { return duration_; }
    bool isFinished() const { return finished_; }

    // Called by the director when the transition becomes the running scene.
    void start(Scene* outgoing);
    // Ends at once: the outgoing scene exits, the incoming one becomes the running scene.
    void finish();

    void visit(RenderQueue& queue, const Affine& parentToWorld, bool parentDirty) override;
    void cleanup() override;

private:
    TransitionFade() = default;
    void tick(float dt);
    void releaseOutgoing();

    Ref<Scene> in_;
    Ref<Scene> out_;
    Color3 color_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
};

} // namespace pilo

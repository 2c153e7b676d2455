/*
 * Declares a fade to a chosen opacity and two variants that fix the end value.
 */
#pragma once

#include "engine/action.h"

#include <cstdint>

namespace pilo {

// Fades the target's opacity to an absolute value.
class FadeTo : public ActionInterval {
public:
    static Ref<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

private:
    // Replaced by the target's opacity at each start; 255 only stands until then.
    uint8_t start_ = 255;
    uint8_t end_;
};

// Goes from the present opacity to 255 without setting 0 first, so an opaque target shows no
// change.
class FadeIn : public FadeTo {
public:
    static Ref<FadeIn> create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static Ref<FadeOut> create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

} // namespace pilo

/*
 * Declares two scaling actions that take one factor for both axes or one per axis; the
 * single-factor create() forwards to the other.
 */
#pragma once

#include "engine/action.h"

namespace pilo {

// Scales the target to absolute factors.
class ScaleTo : public ActionInterval {
public:
    static Ref<ScaleTo> create(float duration, float scale)
    {
        return create(duration, scale, scale);
    }
    static Ref<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    // Overwritten at each start; 1 only fills them until then.
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ActionInterval {
public:
    static Ref<ScaleBy> create(float duration, float factor)
    {
        return create(duration, factor, factor);
    }
    static Ref<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(float duration, float fx, float fy)
        : ActionInterval(duration), factorX_(fx), factorY_(fy)
    {
    }
    float startX_ = 1, startY_ = 1;
    // Multipliers, not end scales: a factor of 1 leaves that axis as it is, and a second run
    // multiplies the result of the first again.
    float factorX_, factorY_;
};

} // namespace pilo

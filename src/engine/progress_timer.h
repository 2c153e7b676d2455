#pragma once

#include "engine/sprite.h"

namespace pilo {

// Shows part of a sprite as a bar. For each axis with change rate 1 the shown part
// grows with the percentage from the midpoint; an axis with rate 0 shows in full.
// Midpoint (0.5, 0) with rate (0, 1) is a vertical bar that empties toward its bottom.
class ProgressTimer : public Sprite {
public:
    enum class Type { Bar };
    static Ref<ProgressTimer> create(const Ref<Sprite>& sprite);

    void setType(Type t)
    {
        type_ = t;
        noteChange();
    }
    Type type() const { return type_; }
    void setMidpoint(Vec2 m)
    {
        midpoint_ = m;
        noteChange();
    }
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r)
    {
        rate_ = r;
        noteChange();
    }
    Vec2 barChangeRate() const { return rate_; }
    void setPercentage(float p);
    float percentage() const { return percentage_; }

    void draw(RenderQueue& queue, const Affine& toWorld) override;

private:
    ProgressTimer() = default;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

} // namespace pilo

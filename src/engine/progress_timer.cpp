/*
 * Draws a sprite's picture cut down to a percentage, by shrinking the quad and its texture
 * coordinates together.
 */
#include "engine/progress_timer.h"

#include "engine/render_queue.h"

#include <algorithm>

namespace pilo {

Ref<ProgressTimer> ProgressTimer::create(const Ref<Sprite>& sprite)
{
    // Callers must expect null when there is no sprite or it has no texture.
    if (!sprite || !sprite->texture()) {
        return nullptr;
    }
    Ref<ProgressTimer> p(new ProgressTimer);
    p->setAnchorPoint({0.5f, 0.5f});
    if (sprite->displayFrame()) {
        p->setDisplayFrame(sprite->displayFrame());
    } else {
        p->Sprite::setTexture(sprite->texture());
        p->setTextureRect(sprite->textureRect());
    }
    return p;
}

void ProgressTimer::setPercentage(float p)
{
    const float clamped = std::clamp(p, 0.0f, 100.0f);
    // Compares the clamped value, so going from 100 to 120 asks for no redraw.
    if (clamped != percentage_) {
        percentage_ = clamped;
        noteChange();
    }
}

void ProgressTimer::draw(RenderQueue& queue, const Affine& toWorld)
{
    if (!texture() || percentage_ <= 0) {
        return;
    }
    const float alpha = percentage_ / 100.0f;
    const auto span = [&](float mid, float rate, float& lo, float& hi) {
        // With rate 1 and 25 percent, shown is 0.25: midpoint 0 gives 0 to 0.25, midpoint 0.5
        // gives 0.375 to 0.625. Rate 0 gives 0 to 1 at any percentage.
        const float shown = 1 - rate * (1 - alpha);
        lo = mid * (1 - shown);
        hi = lo + shown;
    };
    float x0, x1, y0, y1;
    span(midpoint_.x, std::clamp(rate_.x, 0.0f, 1.0f), x0, x1);
    span(midpoint_.y, std::clamp(rate_.y, 0.0f, 1.0f), y0, y1);
    Vec2 corners[4], uv[4];
    quadFor(x0, y0, x1, y1, corners, uv);
    for (auto& c : corners) {
        c = toWorld.apply(c);
    }
    queue.addQuad(texture(), corners, uv, vertexColor(color(), opacity()));
}

} // namespace pilo

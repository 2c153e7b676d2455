#include "engine/render_queue.h"

namespace pilo {

void RenderQueue::begin(Renderer* renderer, Size worldSize, int targetWidth, int targetHeight)
{
    renderer_ = renderer;
    sx_ = worldSize.width > 0 ? float(targetWidth) / worldSize.width : 1;
    sy_ = worldSize.height > 0 ? float(targetHeight) / worldSize.height : 1;
    height_ = float(targetHeight);
    current_ = nullptr;
    pending_.clear();
    quadsThisFrame_ = 0;
    runsThisFrame_ = 0;
}

void RenderQueue::addQuad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4],
                          Color4 color)
{
    if (color.a == 0) {
        return;
    }
    if (texture != current_ && !pending_.empty()) {
        flush();
    }
    current_ = texture;
    Quad& q = pending_.emplace_back();
    for (int i = 0; i < 4; ++i) {
        q.v[i] = {corners[i].x * sx_, height_ - corners[i].y * sy_, uv[i].x, uv[i].y, color};
    }
    ++quadsThisFrame_;
}

void RenderQueue::flush()
{
    if (!pending_.empty() && renderer_) {
        renderer_->drawQuads(current_, pending_.data(), pending_.size());
        ++runsThisFrame_;
    }
    pending_.clear();
}

} // namespace pilo

#pragma once

#include "engine/backend/renderer.h"
#include "engine/geometry.h"

#include <vector>

namespace pilo {

class Texture;

// Collects the quads of one frame and hands consecutive quads that share a texture
// to the renderer as one run. Converts world points to target pixels.
class RenderQueue {
public:
    void begin(Renderer* renderer, Size worldSize, int targetWidth, int targetHeight);
    // Corners in world space, in the order bottom-left, bottom-right, top-right, top-left.
    void addQuad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4],
                 Color4 color);
    void flush();

    size_t quadsThisFrame() const { return quadsThisFrame_; }
    size_t runsThisFrame() const { return runsThisFrame_; }

private:
    Renderer* renderer_ = nullptr;
    float sx_ = 1, sy_ = 1, height_ = 0;
    const Texture* current_ = nullptr;
    std::vector<Quad> pending_;
    size_t quadsThisFrame_ = 0;
    size_t runsThisFrame_ = 0;
};

} // namespace pilo

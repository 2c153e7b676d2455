#pragma once

#include "engine/backend/null/null_renderer.h"

#include <SDL.h>
#include <vector>

namespace pilo::bench {

// The quads of recorded frames drawn straight with SDL_RenderGeometry on a software
// renderer over an off-screen surface, without the engine: the floor that the sdl
// backend's frames are compared with. Textures are uploaded once, on construction,
// and the vertices are prepared then too.
class RawReplay {
public:
    using Frame = std::vector<NullRenderer::DrawnQuad>;
    RawReplay(const std::vector<Frame>& frames, int width, int height);
    ~RawReplay();
    RawReplay(const RawReplay&) = delete;
    RawReplay& operator=(const RawReplay&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    size_t frameCount() const { return frames_.size(); }
    // Clear, every run of the frame, present.
    void draw(size_t frame);

private:
    struct Run {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };
    SDL_Texture* upload(const Texture* texture);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* white_ = nullptr;
    std::vector<std::pair<const Texture*, SDL_Texture*>> textures_;
    std::vector<std::vector<Run>> frames_;
    std::vector<int> indices_;
};

} // namespace pilo::bench

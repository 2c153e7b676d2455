#pragma once

#include "engine/backend/null/null_renderer.h"

#include <GLES2/gl2.h>
#include <vector>

namespace pilo::bench {

// The quads of recorded frames submitted straight to GL ES in the current context,
// without the engine: two programs (textured, colour), one buffer, one draw per texture run,
// textures uploaded and vertices prepared once on construction. The floor that the GL ES backend's
// frames are compared with.
class RawGlReplay {
public:
    using Frame = std::vector<NullRenderer::DrawnQuad>;
    RawGlReplay(const std::vector<Frame>& frames, int width, int height);
    ~RawGlReplay();
    RawGlReplay(const RawGlReplay&) = delete;
    RawGlReplay& operator=(const RawGlReplay&) = delete;

    bool ok() const { return program_ != 0; }
    // Clear, every run of the frame, and wait until the pixels are there.
    void draw(size_t frame);

private:
    struct GpuVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Run {
        GLuint texture;
        bool nearest; // as the backend samples it: nearest when every texel meets one pixel
        std::vector<GpuVertex> vertices;
    };
    GLuint upload(const Texture* texture);

    int width_, height_;
    GLuint program_ = 0;
    GLuint colourProgram_ = 0; // runs without a texture
    GLuint white_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    std::vector<std::pair<const Texture*, GLuint>> textures_;
    std::vector<std::vector<Run>> frames_;
};

} // namespace pilo::bench

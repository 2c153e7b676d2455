#pragma once

#include "engine/backend/renderer.h"

#include <unordered_map>
#include <vector>

namespace pilo {

// Draws nothing; keeps the quads of the last frame in draw order, so tests can check
// what would be on screen, and counts frames and runs.
class NullRenderer : public Renderer {
public:
    struct DrawnQuad {
        const Texture* texture;
        Quad quad;
    };

    void beginFrame(int w, int h, Color4) override;
    void drawQuads(const Texture* texture, const Quad* quads, size_t count) override;
    void drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count) override;
    void endFrame() override { ++frames_; }
    void beginOffscreen(int w, int h) override;
    std::vector<uint8_t> endOffscreen() override;
    std::vector<uint8_t> readFramePixels(int& width, int& height) override;
    void forgetTexture(uint64_t id) override { uploaded_.erase(id); }
    // Off by default; on, it stands for a GPU backend holding what it uploaded.
    bool keepsTextureCopies() const override { return keepsCopies_; }
    // Off by default, so a frame on the null backend costs the engine's own work and no
    // damage pass; tests and benchmarks that read the damage the engine finds turn it on.
    bool wantsDamage() const override { return wantsDamage_; }
    void setWantsDamage(bool on) { wantsDamage_ = on; }
    void setKeepsTextureCopies(bool on) { keepsCopies_ = on; }
    // Stands for a renderer that starts and ends pictures on whole pixels.
    bool snapsToPixels() const override { return snaps_; }
    void setSnapsToPixels(bool on) { snaps_ = on; }

    // Off by default: recording copies every quad, which the frame benchmark must not pay.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<DrawnQuad>& lastFrame() const { return frame_; }
    size_t runsLastFrame() const { return runs_; }
    size_t quadsLastFrame() const { return quads_; }
    unsigned long frames() const { return frames_; }
    size_t opaqueRunsLastFrame() const { return opaqueRuns_; }
    // Texture uploads a backend that keeps its own copies would have made: the first
    // draw of a texture and the first after its pixels changed.
    unsigned long uploads() const { return uploads_; }

private:
    bool recording_ = false;
    bool keepsCopies_ = false;
    bool snaps_ = false;
    bool wantsDamage_ = false;
    std::vector<DrawnQuad> frame_;
    size_t runs_ = 0;
    size_t quads_ = 0;
    unsigned long frames_ = 0;
    size_t opaqueRuns_ = 0;
    unsigned long uploads_ = 0;
    std::unordered_map<uint64_t, uint32_t> uploaded_; // texture id -> version
    int width_ = 0, height_ = 0;
    int offW_ = 0, offH_ = 0;
    bool offscreen_ = false;
};

} // namespace pilo

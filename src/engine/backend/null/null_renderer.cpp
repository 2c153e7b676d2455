/*
 * Counts runs, quads and texture uploads instead of drawing. beginFrame clears the per-frame
 * figures and draw calls add to them, except between beginOffscreen and endOffscreen, when draws
 * leave no trace.
 */
#include "engine/backend/null/null_renderer.h"

#include "engine/texture.h"

namespace pilo {

void NullRenderer::beginFrame(int w, int h, Color4)
{
    width_ = w;
    height_ = h;
    frame_.clear();
    runs_ = 0;
    quads_ = 0;
    opaqueRuns_ = 0;
}

void NullRenderer::drawQuads(const Texture* texture, const Quad* quads, size_t count)
{
    if (offscreen_) {
        return;
    }
    if (texture) {
        // try_emplace leaves an existing entry alone, so it->second still holds the version last
        // counted and can be compared.
        auto [it, fresh] = uploaded_.try_emplace(texture->id(), texture->version());
        if (fresh || it->second != texture->version()) {
            it->second = texture->version();
            ++uploads_;
        }
    }
    ++runs_;
    quads_ += count;
    if (recording_) {
        for (size_t i = 0; i < count; ++i) {
            frame_.push_back({texture, quads[i]});
        }
    }
}

void NullRenderer::drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count)
{
    // drawQuads counts the same run again, so opaque runs are a subset of all runs.
    if (!offscreen_) {
        ++opaqueRuns_;
    }
    drawQuads(texture, quads, count);
}

void NullRenderer::beginOffscreen(int w, int h)
{
    offscreen_ = true;
    offW_ = w;
    offH_ = h;
}

std::vector<uint8_t> NullRenderer::endOffscreen()
{
    offscreen_ = false;
    // Four zero bytes per pixel: a fully transparent picture of the size asked for.
    return std::vector<uint8_t>(size_t(offW_) * size_t(offH_) * 4, 0);
}

std::vector<uint8_t> NullRenderer::readFramePixels(int& width, int& height)
{
    width = width_;
    height = height_;
    return {};
}

} // namespace pilo

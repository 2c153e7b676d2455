#include "engine/backend/gles/gles_renderer.h"

#include "engine/backend/gles/gl_context_loss.h"
#include "engine/backend/gles/gles_shaders.h"
#include "engine/damage.h"
#include "engine/log.h"
#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace pilo {
namespace {

constexpr const char* kTag = "gles";
// Runs longer than this are drawn in pieces: 16-bit indices reach 65,536 vertices.
constexpr size_t kQuadsPerDraw = 4096;
constexpr unsigned kMaxLoggedErrors = 20;
// Past this share of the frame damaged, a window frame is drawn on the window whole:
// redrawing most of it and then copying all of it costs more (measured on llvmpipe).
constexpr double kKeptFrameShare = 0.4;

// Swaps each row with its mirror in place. An odd height leaves the middle row alone: with 5 rows,
// y runs over 0 and 1, and row 2 stays.
void flipRows(std::vector<uint8_t>& pixels, int width, int height)
{
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + row * size_t(y);
        uint8_t* b = pixels.data() + row * size_t(height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

} // namespace

std::unique_ptr<GlesRenderer> GlesRenderer::create(Options options)
{
    // glGetString returns null when no context is current, which makes it a cheap test before any
    // other GL call.
    if (!glGetString(GL_VERSION)) {
        PILO_LOGE(kTag, "no current GL ES context on this thread; cannot draw with GL");
        return nullptr;
    }
    std::unique_ptr<GlesRenderer> r(new GlesRenderer(std::move(options)));
    // Sent through the setter because ownFrameTarget forces the read-back on, whatever the option
    // says.
    r->setKeepFramePixels(r->options_.keepFramePixels);
    if (!r->setUp()) {
        r->releaseNames();
        return nullptr;
    }
    return r;
}

GlesRenderer::~GlesRenderer()
{
    if (live_) {
        releaseNames();
    }
}

bool GlesRenderer::setUp()
{
    // Errors left by whoever used the context before are not ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Set before the first name is made, so that when a later step fails, the releaseNames call in
    // create really deletes what exists.
    live_ = true;
    textured_.id = gles::buildProgram("textured quads", gles::kTexturedVertexShader,
                                      gles::kTexturedFragmentShader);
    colour_.id =
        gles::buildProgram("colour quads", gles::kColourVertexShader, gles::kColourFragmentShader);
    if (!textured_.id || !colour_.id) {
        return false;
    }
    textured_.projection = glGetUniformLocation(textured_.id, "u_projection");
    colour_.projection = glGetUniformLocation(colour_.id, "u_projection");
    // glUniform1i acts on the program in use, so the program is selected first. Unit 0 is the one
    // beginFrame makes active.
    glUseProgram(textured_.id);
    glUniform1i(glGetUniformLocation(textured_.id, "u_texture"), 0);

    // The index pattern never changes: made once for the longest piece.
    std::vector<uint16_t> indices;
    indices.reserve(kQuadsPerDraw * 6);
    for (size_t q = 0; q < kQuadsPerDraw; ++q) {
        const auto base = uint16_t(q * 4);
        // Two triangles per quad over corners 0 to 3: quad 1 gets 4, 5, 6, 4, 6, 7. The highest
        // index is 4095 * 4 + 3 = 16383, well within 16 bits.
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(uint16_t(base + i));
        }
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    indexQuads_ = kQuadsPerDraw;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Falls back to 64, the smallest limit GL ES 2 allows, if the query gives nothing usable.
    textures_.emplace(maxSize > 0 ? maxSize : 64);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        PILO_LOGE(kTag, "setting up GL objects failed (GL error 0x%04x)", unsigned(error));
        return false;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    PILO_LOGI(kTag, "drawing with %s on %s", version ? version : "?", renderer ? renderer : "?");
    return true;
}

void GlesRenderer::releaseNames()
{
    if (live_) {
        textures_.reset(); // deletes its names
        dropTarget(frameTarget_);
        for (Offscreen& o : offscreen_) {
            dropTarget(o.target);
        }
        if (vertexBuffer_) {
            glDeleteBuffers(1, &vertexBuffer_);
        }
        if (indexBuffer_) {
            glDeleteBuffers(1, &indexBuffer_);
        }
        if (textured_.id) {
            glDeleteProgram(textured_.id);
        }
        if (colour_.id) {
            glDeleteProgram(colour_.id);
        }
    }
    offscreen_.clear();
    frameTarget_ = {};
    targetHoldsFrame_ = planned_ = partial_ = intoTarget_ = false;
    presentedCount_ = 0; // a new context's window holds nothing of ours
    vertexBuffer_ = indexBuffer_ = 0;
    textured_ = {};
    colour_ = {};
    live_ = false;
}

void GlesRenderer::abandonContext()
{
    // The cache deletes its names when destroyed, so it is told to abandon them before the reset.
    // The same numbers may already name other objects in a new context, and deleting them would
    // destroy those.
    if (textures_) {
        textures_->abandon();
    }
    textures_.reset();
    live_ = false; // so releaseNames makes no GL call
    releaseNames();
}

bool GlesRenderer::isCurrentContextItsOwn() const
{
    if (!live_ || !glGetString(GL_VERSION)) {
        return false;
    }
    if (!glIsProgram(textured_.id) || !glIsProgram(colour_.id) || !glIsBuffer(vertexBuffer_) ||
        !glIsBuffer(indexBuffer_)) {
        return false;
    }
    // A buffer of that name is ours when it holds our index pattern's bytes.
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(bound));
    return size_t(bytes) == indexQuads_ * 6 * sizeof(uint16_t);
}

bool GlesRenderer::makeTarget(Target& target, int width, int height)
{
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        if (isContextLoss(error)) {
            noteContextLoss();
        } else {
            PILO_LOGE(kTag, "cannot make a %dx%d drawing target (GL error 0x%04x); not drawn",
                      width, height, unsigned(error));
        }
        dropTarget(target);
        return false;
    }
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        PILO_LOGE(kTag, "%dx%d framebuffer is incomplete (status 0x%04x); not drawn", width, height,
                  unsigned(status));
        dropTarget(target);
        return false;
    }
    target.width = width;
    target.height = height;
    return true;
}

void GlesRenderer::dropTarget(Target& target)
{
    if (live_) {
        if (target.framebuffer) {
            glDeleteFramebuffers(1, &target.framebuffer);
        }
        if (target.texture) {
            glDeleteTextures(1, &target.texture);
        }
    }
    // Zeroed even when GL is not called, so the stale names cannot be deleted or bound later.
    target = {};
}

void GlesRenderer::useProjection(int width, int height)
{
    // Remembered so that beginOffscreen can save the size and endOffscreen can put it back.
    projectionWidth_ = width;
    projectionHeight_ = height;
    // Engine pixels have their origin at the top left; clip space has y up.
    const float sx = width > 0 ? 2.0f / float(width) : 0.0f;
    // Scale here, offset in the last two uniform values. For an 800x600 frame, x = 800 gives 800 *
    // 0.0025 - 1 = 1, the right edge; y = 0 gives 1, the top, and y = 600 gives -2 + 1 = -1, the
    // bottom.
    const float sy = height > 0 ? -2.0f / float(height) : 0.0f;
    for (const Program* p : {&textured_, &colour_}) {
        glUseProgram(p->id);
        glUniform4f(p->projection, sx, sy, -1.0f, 1.0f);
    }
}

void GlesRenderer::beginFrame(int targetWidth, int targetHeight, Color4 clear)
{
    if (!live_) {
        return;
    }
    frameWidth_ = std::max(targetWidth, 1);
    frameHeight_ = std::max(targetHeight, 1);
    if (!options_.ownFrameTarget) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer_);
    }
    planned_ = partial_ = false;
    frameDamageKnown_ = drawableMeasured_ = false;
    // Made here, before anyone's GL calls of this frame, whose errors are not its own.
    if ((options_.ownFrameTarget || options_.keepsFrame) &&
        (frameTarget_.width != frameWidth_ || frameTarget_.height != frameHeight_)) {
        dropTarget(frameTarget_);
        targetHoldsFrame_ = false;
        makeTarget(frameTarget_, frameWidth_, frameHeight_);
    }
    // The host may have used the context since the last frame: set everything we rely on.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = GLsizei(sizeof(GpuVertex));
    glEnableVertexAttribArray(gles::kPositionSlot);
    glEnableVertexAttribArray(gles::kTexCoordSlot);
    glEnableVertexAttribArray(gles::kColourSlot);
    glVertexAttribPointer(gles::kPositionSlot, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glVertexAttribPointer(gles::kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glVertexAttribPointer(gles::kColourSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
    useProjection(frameWidth_, frameHeight_);
    clear_ = clear;
}

void GlesRenderer::measureDrawable()
{
    if (drawableMeasured_) {
        return;
    }
    drawableMeasured_ = true;
    drawableWidth_ = frameWidth_;
    drawableHeight_ = frameHeight_;
    if (!options_.ownFrameTarget && options_.drawableSize) {
        options_.drawableSize(drawableWidth_, drawableHeight_);
    }
}

bool GlesRenderer::plan(bool whole, double damagedShare, bool onWindow)
{
    planned_ = true;
    measureDrawable();
    // A kept frame pays for its copy onto the window only when little changes; a frame
    // drawn on the window leaves the kept one behind.
    intoTarget_ = false;
    if (options_.ownFrameTarget ||
        (options_.keepsFrame && !whole && damagedShare <= kKeptFrameShare)) {
        intoTarget_ = frameTarget_.framebuffer != 0 || options_.ownFrameTarget;
    }
    if (!intoTarget_) {
        targetHoldsFrame_ = false;
    }
    frameFramebuffer_ = intoTarget_ ? GLint(frameTarget_.framebuffer) : windowFramebuffer_;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frameFramebuffer_));
    if (intoTarget_) {
        drawableWidth_ = frameWidth_;
        drawableHeight_ = frameHeight_;
    }
    pixelPerUnit_ = drawableWidth_ == frameWidth_ && drawableHeight_ == frameHeight_;
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    partial_ = !whole && (intoTarget_ ? targetHoldsFrame_ : onWindow);
    glClearColor(float(clear_.r) / 255.0f, float(clear_.g) / 255.0f, float(clear_.b) / 255.0f,
                 float(clear_.a) / 255.0f);
    if (!partial_) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return partial_;
}

bool GlesRenderer::redrawsOnlyDamage(Damage& damage)
{
    if (!live_ || planned_) {
        return false; // already drawing the whole frame
    }
    if (options_.backBufferAge) {
        return planOnWindow(damage);
    }
    return plan(damage.whole(), damage.fraction());
}

bool GlesRenderer::planOnWindow(Damage& damage)
{
    frameDamage_ = damage;
    frameDamageKnown_ = true;
    measureDrawable();
    // Drawn one pixel to a unit on a surface of the size the kept presents had; anything
    // else (a resize, a stretched frame, nothing presented yet) is drawn whole.
    const bool sameSurface = presentedCount_ > 0 && drawableWidth_ == frameWidth_ &&
                             drawableHeight_ == frameHeight_ && drawableWidth_ == presentedWidth_ &&
                             drawableHeight_ == presentedHeight_;
    if (sameSurface && damage.empty()) {
        // The window shows this very frame already: nothing to draw or present.
        return plan(false, 0, true);
    }
    // Asked only now: asking may make the driver take a new buffer of the surface's size.
    const int age = sameSurface ? options_.backBufferAge() : 0;
    bool builds = age >= 1 && size_t(age) <= presentedCount_ && !damage.whole();
    // The presents after the buffer's own: what changed on them is missing from it.
    for (size_t i = 0; builds && i + 1 < size_t(age); ++i) {
        if (presented_[i].whole()) {
            builds = false;
            break;
        }
        for (const PixelRect& r : presented_[i]) {
            damage.add(r);
        }
    }
    if (builds && age > 1) {
        damage.finish();
        builds = !damage.whole();
    }
    return plan(!builds, damage.fraction(), builds);
}

void GlesRenderer::notePresented()
{
    if (!pixelPerUnit_) {
        presentedCount_ = 0; // stretched: nothing to build on
        return;
    }
    const bool sameSurface = presentedCount_ > 0 && drawableWidth_ == presentedWidth_ &&
                             drawableHeight_ == presentedHeight_;
    std::move_backward(presented_.begin(), presented_.end() - 1, presented_.end());
    Damage& newest = presented_[0];
    if (frameDamageKnown_ && sameSurface) {
        newest = frameDamage_;
    } else {
        // What it changed against a buffer of another size, or unknown: everything.
        newest.reset(drawableWidth_, drawableHeight_);
        newest.addAll();
        newest.finish();
        presentedCount_ = 0;
    }
    presentedCount_ = std::min(presentedCount_ + 1, kPresentsKept);
    presentedWidth_ = drawableWidth_;
    presentedHeight_ = drawableHeight_;
}

// Leaves the scissor on, so the quads that follow are clipped to this region until the next call
// or endFrame. Empty rectangles are skipped and not counted, which lets endFrame recognise a frame
// that changed nothing.
void GlesRenderer::redrawRegion(const PixelRect& rect)
{
    if (!live_ || !partial_ || rect.x1 <= rect.x0 || rect.y1 <= rect.y0) {
        return;
    }
    ++regionsThisFrame_;
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(rect.x0, frameHeight_ - rect.y1, rect.x1 - rect.x0, rect.y1 - rect.y0);
    // Set again because an off-screen pass may have left a transparent clear colour. The scissor
    // limits the clear to the region, so blended quads do not pile up on their old pixels.
    glClearColor(float(clear_.r) / 255.0f, float(clear_.g) / 255.0f, float(clear_.b) / 255.0f,
                 float(clear_.a) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Every quad upright, unscaled and on whole pixels: each pixel's centre falls on a
// texel's centre, where nearest and linear sampling give the same colour.
bool GlesRenderer::texelPerPixel(const Texture& texture, const Quad* quads, size_t count)
{
    const float w = float(texture.pixelsWide()), h = float(texture.pixelsHigh());
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    for (size_t i = 0; i < count; ++i) {
        const Vertex& bl = quads[i].v[0];
        const Vertex& br = quads[i].v[1];
        const Vertex& tr = quads[i].v[2];
        const Vertex& tl = quads[i].v[3];
        // Corners run bottom left, bottom right, top right, top left. A rotated or skewed quad
        // fails here.
        const bool upright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x &&
                             bl.u == tl.u && br.u == tr.u && bl.v == br.v && tl.v == tr.v;
        // A quad 32 pixels wide with u from 0 to 0.5 on a texture 64 wide passes, as 0.5 * 64 =
        // 32. The small tolerance absorbs the rounding in texture coordinates; a mirrored quad
        // fails because its differences have opposite signs.
        if (!upright || !same(br.x - bl.x, (br.u - bl.u) * w) ||
            !same(bl.y - tl.y, (bl.v - tl.v) * h) || !whole(tl.x) || !whole(tl.y) || !whole(br.x) ||
            !whole(bl.y)) {
            return false;
        }
    }
    return true;
}

void GlesRenderer::drawQuads(const Texture* texture, const Quad* quads, size_t count)
{
    if (!live_ || !quads || count == 0) {
        return;
    }
    // Off-screen drawing (a retained layer, before the frame's first quad) leaves the
    // frame's plan to the frame.
    if (!planned_ && (offscreen_.empty() || !offscreen_.back().made)) {
        plan(true, 1);
    }
    const bool exact = pixelPerUnit_ && texture && texelPerPixel(*texture, quads, count);
    if (texture && !textures_->bind(*texture, exact)) {
        return;
    }
    glUseProgram(texture ? textured_.id : colour_.id);
    for (size_t first = 0; first < count; first += indexQuads_) {
        const size_t n = std::min(indexQuads_, count - first);
        vertices_.resize(n * 4);
        for (size_t q = 0; q < n; ++q) {
            for (size_t i = 0; i < 4; ++i) {
                const Vertex& in = quads[first + q].v[i];
                vertices_[q * 4 + i] = {in.x,       in.y,       in.u,       in.v,
                                        in.color.r, in.color.g, in.color.b, in.color.a};
            }
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GpuVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
}

void GlesRenderer::drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count)
{
    if (!live_) {
        return;
    }
    // Nothing shows through an opaque run, so the blend's read of the target is saved.
    glDisable(GL_BLEND);
    drawQuads(texture, quads, count);
    // Blending is on between calls, as beginFrame sets it, so it is switched back without asking
    // GL for the earlier state.
    glEnable(GL_BLEND);
}

void GlesRenderer::endFrame()
{
    if (!live_) {
        return;
    }
    if (!planned_) {
        plan(true, 1); // nothing drawn: still a cleared frame
    }
    if (!offscreen_.empty()) {
        PILO_LOGE(kTag, "frame ended with %zu off-screen targets open", offscreen_.size());
        while (!offscreen_.empty()) {
            endOffscreen();
        }
    }
#ifndef NDEBUG
    checkErrors("frame");
#endif
    glDisable(GL_SCISSOR_TEST);
    const int readWidth = intoTarget_ ? frameWidth_ : drawableWidth_;
    const int readHeight = intoTarget_ ? frameHeight_ : drawableHeight_;
    if (options_.keepFramePixels) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frameFramebuffer_));
        if (readPixels(readWidth, readHeight, framePixels_)) {
            pixelsWidth_ = readWidth;
            pixelsHeight_ = readHeight;
        }
    }
    targetHoldsFrame_ = intoTarget_;
    const bool unchanged = partial_ && regionsThisFrame_ == 0;
    if (partial_ && !unchanged) {
        ++partialFrames_;
    }
    planned_ = partial_ = false;
    regionsThisFrame_ = 0;
    if (!options_.ownFrameTarget) {
        // The next frame takes the window's framebuffer from the binding it finds, so every
        // frame leaves the window's bound, also one that presents nothing: left on the kept
        // frame's, the next frame would take that for the window, draw and copy onto it, and
        // the window would show its last frame for good.
        if (unchanged) {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(windowFramebuffer_));
            return; // the window still shows this very frame
        }
        if (intoTarget_) {
            copyFrameToWindow();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(windowFramebuffer_));
        if (options_.backBufferAge) {
            notePresented();
        }
    }
    if (options_.present) {
        options_.present();
    }
}

void GlesRenderer::copyFrameToWindow()
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(windowFramebuffer_));
    drawableWidth_ = frameWidth_;
    drawableHeight_ = frameHeight_;
    if (options_.drawableSize) {
        options_.drawableSize(drawableWidth_, drawableHeight_);
    }
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    // Every pixel is replaced, so nothing is blended; one texel per pixel when the sizes
    // agree.
    glDisable(GL_BLEND);
    // The quad is given in frame units, and the viewport set above stretches it over the drawable.
    // A 400x300 frame on an 800x600 window thus doubles in size, with linear filtering.
    useProjection(frameWidth_, frameHeight_);
    glUseProgram(textured_.id);
    glBindTexture(GL_TEXTURE_2D, frameTarget_.texture);
    const bool sameSize = drawableWidth_ == frameWidth_ && drawableHeight_ == frameHeight_;
    const GLint filter = sameSize ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const auto w = float(frameWidth_), h = float(frameHeight_);
    // The target's first row is the frame's bottom one.
    vertices_.resize(4);
    vertices_[0] = {0, h, 0, 0, 255, 255, 255, 255};
    vertices_[1] = {w, h, 1, 0, 255, 255, 255, 255};
    vertices_[2] = {w, 0, 1, 1, 255, 255, 255, 255};
    vertices_[3] = {0, 0, 0, 1, 255, 255, 255, 255};
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GpuVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // The first six entries of the shared index buffer make up exactly this one quad.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_BLEND);
}

void GlesRenderer::checkErrors(const char* where)
{
    // Bounded: a lost context may report the same error for ever.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        if (isContextLoss(error)) {
            noteContextLoss();
            continue;
        }
        if (loggedErrors_ < kMaxLoggedErrors) {
            PILO_LOGE(kTag, "GL error 0x%04x during the %s", unsigned(error), where);
        } else if (loggedErrors_ == kMaxLoggedErrors) {
            PILO_LOGE(kTag, "more GL errors; no longer logged");
        }
        ++loggedErrors_;
    }
}

void GlesRenderer::noteContextLoss()
{
    if (!contextLossNoted_) {
        contextLossNoted_ = true;
        PILO_LOGW(kTag, "the GL context was lost; nothing is drawn until a new one comes");
    }
}

// Reads whichever framebuffer is bound, so callers bind theirs first. When it returns false, out
// is untouched.
bool GlesRenderer::readPixels(int width, int height, std::vector<uint8_t>& out)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Widened to size_t before multiplying, so a large area does not overflow int.
    out.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Sizes and format are always valid here; errors are the frame check's to report.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    flipRows(out, width, height); // GL keeps the bottom row first
    return true;
}

void GlesRenderer::beginOffscreen(int width, int height)
{
    Offscreen o;
    if (live_) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &o.previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, o.previousViewport);
        o.previousWidth = projectionWidth_;
        o.previousHeight = projectionHeight_;
        o.previousPixelPerUnit = pixelPerUnit_;
        o.previousScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glDisable(GL_SCISSOR_TEST);
    }
    if (!live_) {
        // The context is gone (the host has said so): nothing to draw into until a new
        // one comes, and then every retained picture is drawn again.
    } else if (width <= 0 || height <= 0) {
        PILO_LOGE(kTag, "cannot draw off-screen at %dx%d", width, height);
    } else if (makeTarget(o.target, width, height)) {
        o.made = true;
        pixelPerUnit_ = true;
        glViewport(0, 0, width, height);
        useProjection(width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(o.previousFramebuffer));
    }
    // Kept even when it failed, so that begin and end still pair up; a failed target
    // leaves the drawing where it was.
    offscreen_.push_back(std::move(o));
}

std::vector<uint8_t> GlesRenderer::endOffscreen()
{
    std::vector<uint8_t> pixels;
    if (offscreen_.empty()) {
        PILO_LOGE(kTag, "endOffscreen without beginOffscreen");
        return pixels;
    }
    Offscreen o = std::move(offscreen_.back());
    offscreen_.pop_back();
    // A pass whose target failed changed no viewport or projection, so there is nothing of that
    // kind to restore and the result stays empty.
    if (o.made) {
        // Must come first, while the pass's framebuffer is still bound.
        readPixels(o.target.width, o.target.height, pixels);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(o.previousFramebuffer));
        glViewport(o.previousViewport[0], o.previousViewport[1], o.previousViewport[2],
                   o.previousViewport[3]);
        useProjection(o.previousWidth, o.previousHeight);
        pixelPerUnit_ = o.previousPixelPerUnit;
        // Dropped after the old framebuffer is bound again, since deleting the bound one would
        // switch the binding to 0.
        dropTarget(o.target);
    }
    if (o.previousScissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    return pixels;
}

// Returns a copy of the last frame read back, or 0x0 with no pixels if none has been. Turning the
// read-back off later leaves the old picture in place.
std::vector<uint8_t> GlesRenderer::readFramePixels(int& width, int& height)
{
    width = framePixels_.empty() ? 0 : pixelsWidth_;
    height = framePixels_.empty() ? 0 : pixelsHeight_;
    return framePixels_;
}

size_t GlesRenderer::textureBytes() const
{
    return textures_ ? textures_->bytes() : 0;
}

void GlesRenderer::forgetTexture(uint64_t textureId)
{
    // After abandonContext there is no cache left, so late calls from textures still being
    // destroyed do nothing.
    if (live_ && textures_) {
        textures_->forget(textureId);
    }
}

} // namespace pilo

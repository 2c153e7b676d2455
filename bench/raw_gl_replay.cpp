/*
 * Turns recorded quads into GL draw calls in two stages. The constructor links the programs,
 * groups each frame's neighbouring quads of one texture into runs, copies their vertices and
 * builds one index list that serves every run. draw() then sets up the shared state and walks the
 * runs of one frame in recorded order, so overlapping quads blend as they were recorded. Engine
 * textures are read only during construction; drawing uses the GL names kept in the runs. A GL
 * context must be current throughout, and ok() must hold before draw() is called.
 */
#include "raw_gl_replay.h"

#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace pilo::bench {
namespace {

// Premultiplied textures; straight vertex colour premultiplied in the vertex stage.
const char* kVertex = R"(
attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_colour;
uniform vec4 u_projection; varying vec2 v_texCoord; varying vec4 v_colour;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord; v_colour = vec4(a_colour.rgb * a_colour.a, a_colour.a);
})";
const char* kFragment = R"(
precision mediump float; uniform sampler2D u_texture;
varying vec2 v_texCoord; varying vec4 v_colour;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_colour; })";

// Needs no sampler: the vertex stage has already multiplied the colour by its alpha, which the
// blend function in draw() expects.
const char* kColourFragment = R"(
precision mediump float; varying vec2 v_texCoord; varying vec4 v_colour;
void main() { gl_FragColor = v_colour; })";

GLuint compile(GLenum kind, const char* source)
{
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// True when the quad is upright, its corners lie on whole pixels and it is drawn at texture size.
// For a texture 256 wide, u from 0.25 to 0.5 spans 64 texels, so the quad must be 64 pixels wide.
// The tolerance of 0.001 absorbs float rounding.
bool texelPerPixel(const NullRenderer::DrawnQuad& q)
{
    if (!q.texture) {
        return false;
    }
    const float w = float(q.texture->pixelsWide()), h = float(q.texture->pixelsHigh());
    const Vertex &bl = q.quad.v[0], &br = q.quad.v[1], &tr = q.quad.v[2], &tl = q.quad.v[3];
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    return bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && bl.u == tl.u &&
           br.u == tr.u && bl.v == br.v && tl.v == tr.v &&
           std::fabs(br.x - bl.x - (br.u - bl.u) * w) < 1e-3f &&
           std::fabs(bl.y - tl.y - (bl.v - tl.v) * h) < 1e-3f && whole(tl.x) && whole(tl.y) &&
           whole(br.x) && whole(bl.y);
}

// Returns 0 on failure. Compile errors are not checked apart, since a shader that did not compile
// makes the link fail too.
GLuint link(const char* fragment)
{
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute slots take effect at link time, so they are bound before it. Both programs share
    // the same slots, which lets draw() set the vertex pointers once.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_colour");
    glLinkProgram(program);
    // An attached shader is only marked here and goes away with its program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

RawGlReplay::RawGlReplay(const std::vector<Frame>& frames, int width, int height)
    : width_(width), height_(height)
{
    program_ = link(kFragment);
    colourProgram_ = link(kColourFragment);
    if (!program_ || !colourProgram_) {
        std::fprintf(stderr, "pilo-bench: the raw GL programs do not link\n");
        program_ = 0;
        return;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    size_t most = 0;
    for (const Frame& f : frames) {
        auto& runs = frames_.emplace_back();
        const Texture* current = nullptr;
        for (size_t i = 0; i < f.size(); ++i) {
            const auto& q = f[i];
            // The test for the first quad matters: current starts as null, so an untextured first
            // quad would otherwise open no run and runs.back() would have nothing to return.
            if (i == 0 || q.texture != current) {
                current = q.texture;
                runs.push_back({upload(q.texture), true, {}});
            }
            // A single quad that does not fit the pixel grid turns its whole run to linear
            // filtering.
            runs.back().nearest = runs.back().nearest && texelPerPixel(q);
            for (const Vertex& v : q.quad.v) {
                runs.back().vertices.push_back(
                    {v.x, v.y, v.u, v.v, v.color.r, v.color.g, v.color.b, v.color.a});
            }
        }
        for (const Run& r : runs) {
            most = std::max(most, r.vertices.size() / 4);
        }
    }
    // Sized for the longest run; shorter runs use only the front of it. Each quad is two triangles
    // over four vertices: quad 1 gives 4, 5, 6 and 4, 6, 7.
    std::vector<uint16_t> indices;
    for (size_t q = 0; q < most; ++q) {
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(uint16_t(q * 4 + i));
        }
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
}

RawGlReplay::~RawGlReplay()
{
    for (auto& [engine, name] : textures_) {
        glDeleteTextures(1, &name);
    }
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
    glDeleteProgram(colourProgram_);
}

// Each engine texture is uploaded once and found again by its address; a null texture maps to the
// white one.
GLuint RawGlReplay::upload(const Texture* texture)
{
    if (!texture) {
        return white_;
    }
    for (auto& [engine, name] : textures_) {
        if (engine == texture) {
            return name;
        }
    }
    // The recorded frames come from the real assets, which are premultiplied.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL ES 2 requires clamped edges for textures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->pixelsWide(), texture->pixelsHigh(), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
    textures_.emplace_back(texture, name);
    return name;
}

// The frame number wraps round: with 3 recorded frames, frame 4 draws index 1.
void RawGlReplay::draw(size_t frame)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GLuint p : {program_, colourProgram_}) {
        glUseProgram(p);
        // Maps pixels with y downwards to clip space: at 640 x 960, (0, 0) becomes (-1, 1) and
        // (640, 960) becomes (1, -1).
        glUniform4f(glGetUniformLocation(p, "u_projection"), 2.0f / float(width_),
                    -2.0f / float(height_), -1.0f, 1.0f);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = GLsizei(sizeof(GpuVertex));
    for (GLuint slot : {0u, 1u, 2u}) {
        glEnableVertexAttribArray(slot);
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Run& r : frames_[frame % frames_.size()]) {
        glUseProgram(r.texture == white_ ? colourProgram_ : program_);
        glBindTexture(GL_TEXTURE_2D, r.texture);
        const GLint filter = r.nearest ? GL_NEAREST : GL_LINEAR;
        // The filter belongs to the texture, not the draw, and two runs of one texture may differ
        // in it, so it is set for each run.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.vertices.size() * sizeof(GpuVertex)),
                     r.vertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(r.vertices.size() / 4 * 6), GL_UNSIGNED_SHORT,
                       nullptr);
    }
    glFinish();
}

} // namespace pilo::bench

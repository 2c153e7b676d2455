#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pilo {

// A GL ES 2 context on EGL's surfaceless platform, with a pbuffer of the given size as
// its default framebuffer: real GPU (or llvmpipe) drawing with no display at all.
// For headless runs, tests and benchmarks; the JNI library never uses it.
class EglOffscreenContext {
public:
    // Null, after one log line, when EGL or the platform is not there.
    static std::unique_ptr<EglOffscreenContext> create(int width, int height);
    ~EglOffscreenContext(); // releases and destroys the context
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    // Current on the calling thread.
    bool makeCurrent();
    // RGBA of the pbuffer as the host would show it, top row first.
    std::vector<uint8_t> readPixels() const;
    static void releaseCurrent();

private:
    struct Handles;
    explicit EglOffscreenContext(std::unique_ptr<Handles> handles);
    int width_ = 0, height_ = 0;
    std::unique_ptr<Handles> handles_;
};

} // namespace pilo

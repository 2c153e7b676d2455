#pragma once

#include <string>
#include <sys/types.h>

namespace pilo::testing {

// A private X server for one test: Xvfb picks a free display itself (-displayfd), so
// tests and people running at once never collide.
class XvfbServer {
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N", or empty when it did not start (error() says why).
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

} // namespace pilo::testing

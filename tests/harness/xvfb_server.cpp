/*
 * Starts Xvfb as a child process and learns its display number through a pipe. The constructor
 * blocks until a whole line arrives, the pipe closes or about 20 seconds pass; display_ is filled
 * in the first case and error_ in the others. The destructor ends the child and waits for it, so
 * no zombie remains.
 */
#include "harness/xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pilo::testing {

XvfbServer::XvfbServer(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        // Xvfb writes the display it chose to this descriptor once it listens.
        ::dup2(fds[1], 3);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten",
                 "tcp", "-nocursor", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        error_ = std::strerror(errno);
        ::close(fds[0]);
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // Waking every 200 ms lets the loop notice the deadline while the server stays silent.
        if (::poll(&p, 1, 200) <= 0) {
            continue;
        }
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) {
            break; // closed: it exited
        }
        if (c == '\n') {
            display_ = ":" + number;
            break;
        }
        // The bytes '9', '9' and a newline end as ":99".
        number += c;
    }
    ::close(fds[0]);
    if (display_.empty()) {
        error_ = "Xvfb named no display (is it installed?)";
    }
}

XvfbServer::~XvfbServer()
{
    // pid_ is -1 if the pipe or the fork failed, and kill with -1 would signal every process this
    // user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

} // namespace pilo::testing

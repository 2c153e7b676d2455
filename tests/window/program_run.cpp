/*
 * Runs a child program with its three standard streams on pipes and serves them from one poll loop
 * until both outputs close or the deadline passes. Standard error is gathered into the log, while
 * standard output is cut into lines. A sync line calls back and is then answered with one newline
 * on the child's standard input, so a child that waits for it stands still during the callback.
 */
#include "program_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pilo::window_test {

RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::function<void(const std::string&)>& onSync, int timeoutSeconds)
{
    RunResult result;
    int toChild[2], fromChild[2], errors[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0 || ::pipe(errors) != 0) {
        result.log = std::strerror(errno);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::dup2(errors[1], 2);
        // The duplicates on 0 to 2 are enough. A child that kept its own copy of toChild[1] would
        // never see end of file on its standard input.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], errors[0], errors[1]}) {
            ::close(fd);
        }
        for (const std::string& e : env) {
            // Without '=' the entry removes the variable; "A=b=c" splits at the first '=' and sets
            // A to "b=c".
            const auto eq = e.find('=');
            if (eq == std::string::npos) {
                ::unsetenv(e.c_str());
            } else {
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv needs the closing null and searches no PATH, so args[0] must be a usable path. If
        // it fails, the caller sees status 127.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::close(errors[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool outOpen = true, errOpen = true, timedOut = false;
    while (outOpen || errOpen) {
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // poll skips a negative descriptor, so a stream that has ended cannot keep waking the
        // loop.
        pollfd p[2] = {{outOpen ? fromChild[0] : -1, POLLIN, 0},
                       {errOpen ? errors[0] : -1, POLLIN, 0}};
        // The 200 ms limit brings a silent child back to the deadline check.
        if (::poll(p, 2, 200) <= 0) {
            continue;
        }
        char buf[4096];
        if (p[1].revents) {
            const ssize_t n = ::read(errors[0], buf, sizeof buf);
            if (n <= 0) {
                errOpen = false;
            } else {
                result.log.append(buf, size_t(n));
            }
        }
        if (p[0].revents) {
            const ssize_t n = ::read(fromChild[0], buf, sizeof buf);
            if (n <= 0) {
                outOpen = false;
                continue;
            }
            out.append(buf, size_t(n));
            // A read may end inside a line: "sync a\nsy" handles "a" and keeps "sy" for the next
            // read.
            for (size_t nl; (nl = out.find('\n')) != std::string::npos;) {
                const std::string line = out.substr(0, nl);
                out.erase(0, nl + 1);
                if (line.rfind("sync ", 0) == 0) {
                    const std::string name = line.substr(5);
                    result.syncs.push_back(name);
                    if (onSync) {
                        onSync(name);
                    }
                    const char go = '\n';
                    if (::write(toChild[1], &go, 1) != 1) {
                        break;
                    }
                }
            }
        }
    }
    ::close(toChild[1]);
    ::close(fromChild[0]);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    if (timedOut) {
        result.log += "\n(killed after " + std::to_string(timeoutSeconds) + " s)";
    }
    return result;
}

} // namespace pilo::window_test

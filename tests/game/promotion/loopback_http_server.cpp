/*
 * Answers HTTP requests on the loopback address with the replies a test has scripted. One thread
 * accepts connections and starts a thread for each; that thread reads the request head, records it
 * and copies its reply under the lock, then waits and sends without the lock. The destructor
 * raises the stop flag, wakes delayed replies and joins the accepting thread, which joins the
 * connection threads before it ends.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pilo::testing {
namespace {

constexpr size_t kMaxRequestHead = 16 * 1024;
// The length of one poll, and so roughly how long an idle loop takes to notice the stop flag.
constexpr int kPollMs = 20;
constexpr int kReadTimeoutMs = 2000;

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// send() may take just part of the data, so the loop moves on by what was accepted. MSG_NOSIGNAL
// turns a connection closed by the client into an error instead of a signal that would end the
// test process. A stop before the last byte returns false.
bool sendAll(int fd, const char* data, size_t size, const std::atomic<bool>& stop)
{
    while (size > 0 && !stop) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return size == 0;
}

// The key includes the preceding line break, so it matches only at the start of a header line. The
// name is matched with its exact case, and a missing header gives an empty string.
std::string headerValue(const std::string& head, const std::string& name)
{
    const std::string key = "\r\n" + name + ":";
    const size_t at = head.find(key);
    if (at == std::string::npos) {
        return {};
    }
    size_t start = at + key.size();
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    const size_t end = head.find("\r\n", start);
    return head.substr(start, end - start);
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        throw std::runtime_error("socket");
    }
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname() reads back below.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, so the thread finds a listening socket and a throwing constructor leaves no
    // thread behind.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // The flag is atomic but still set under the lock: otherwise a waiter that had just tested
        // it and was about to sleep could miss the wake-up.
        std::lock_guard lock(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joined before the close, so no thread polls a descriptor that is already closed.
    thread_.join();
    ::close(listenFd_);
}

void LoopbackHttpServer::route(const std::string& path, Reply reply)
{
    std::lock_guard lock(lock_);
    routes_[path] = std::move(reply);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(lock_);
    return requests_;
}

std::vector<std::string> LoopbackHttpServer::userAgents() const
{
    std::lock_guard lock(lock_);
    return userAgents_;
}

size_t LoopbackHttpServer::hits(const std::string& path) const
{
    std::lock_guard lock(lock_);
    size_t n = 0;
    for (const auto& r : requests_) {
        // The query is cut off first, so "/promo/?lang=en" counts as a hit on "/promo/".
        n += r.substr(0, r.find('?')) == path ? 1 : 0;
    }
    return n;
}

bool LoopbackHttpServer::waitOrStop(std::chrono::milliseconds delay)
{
    std::unique_lock lock(lock_);
    // True when the whole delay has passed, false when the server is stopping.
    return !wake_.wait_for(lock, delay, [this] { return stop_.load(); });
}

void LoopbackHttpServer::serve()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        connections_.emplace_back([this, fd] {
            handle(fd);
            ::close(fd);
        });
    }
    for (auto& c : connections_) {
        c.join();
    }
}

void LoopbackHttpServer::handle(int fd)
{
    std::string head;
    char buf[4096];
    int waited = 0;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead &&
           waited < kReadTimeoutMs && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            // Only polls that bring nothing count towards the limit, so 100 of them at 20 ms end
            // the wait.
            waited += kPollMs;
            continue;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            return;
        }
        head.append(buf, size_t(n));
    }
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) {
        return;
    }
    // "GET /promo/?lang=en HTTP/1.1" gives the target "/promo/?lang=en" and the path "/promo/".
    const std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string path = target.substr(0, target.find('?'));

    Reply reply;
    reply.status = 404;
    reply.body = "not found";
    {
        std::lock_guard lock(lock_);
        // Recorded before the delay, so a test can see that a request has arrived while its reply
        // is still held back.
        requests_.push_back(target);
        userAgents_.push_back(headerValue(head, "User-Agent"));
        if (auto it = routes_.find(path); it != routes_.end()) {
            reply = it->second;
        }
    }
    if (reply.delay.count() > 0 && !waitOrStop(reply.delay)) {
        return;
    }
    if (reply.reset) {
        // Lingering for zero seconds makes the close that follows handle() send a reset instead of
        // an orderly end.
        const linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        return;
    }
    const size_t bodySize = reply.generatedBodyBytes ? reply.generatedBodyBytes : reply.body.size();
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                      reasonPhrase(reply.status) + "\r\nConnection: close\r\n";
    if (reply.sendContentLength) {
        // Announcing more than is sent makes the body look cut short once the connection closes.
        const size_t announced = reply.announcedBodyBytes ? reply.announcedBodyBytes : bodySize;
        out += "Content-Length: " + std::to_string(announced) + "\r\n";
    }
    if (!reply.location.empty()) {
        out += "Location: " + reply.location + "\r\n";
    }
    out += "\r\n";
    if (!sendAll(fd, out.data(), out.size(), stop_)) {
        return;
    }
    if (!reply.generatedBodyBytes) {
        sendAll(fd, reply.body.data(), reply.body.size(), stop_);
        return;
    }
    const std::string chunk(64 * 1024, 'x');
    for (size_t sent = 0; sent < bodySize && !stop_;) {
        const size_t n = std::min(chunk.size(), bodySize - sent);
        if (!sendAll(fd, chunk.data(), n, stop_)) {
            return;
        }
        sent += n;
    }
}

} // namespace pilo::testing

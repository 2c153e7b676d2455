#pragma once

#include "test_certificates.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace pilo::testing {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) with scripted replies, plain or
// over TLS; each connection gets a thread of its own, so a slow reply holds up no other.
// Every wait is bounded and ends when the server is destroyed.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string location;               // sent as a Location header when set
        std::chrono::milliseconds delay{0}; // before the status line
        bool reset = false;                 // drop the connection with a reset, no reply
        size_t generatedBodyBytes = 0;      // a body of this many bytes instead of `body`
        bool sendContentLength = true;      // otherwise the end of the body is the close
        size_t announcedBodyBytes = 0;      // a Content-Length that differs from the body
    };

    LoopbackHttpServer();
    // Speaks TLS with this certificate; its addresses are https.
    explicit LoopbackHttpServer(const PemIdentity& tls);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Replies for a path (the request target without its query); others get a 404.
    void route(const std::string& path, Reply reply);
    std::string url(const std::string& path = "") const;
    uint16_t port() const { return port_; }

    // Request targets as received (path and query), and the user agents sent.
    std::vector<std::string> requests() const;
    std::vector<std::string> userAgents() const;
    size_t hits(const std::string& path) const;
    // TLS connections that ended in their handshake (the client refused the certificate).
    size_t failedHandshakes() const;

private:
    struct TlsContextFree {
        void operator()(ssl_ctx_st* context) const;
    };

    void start();
    void serve();
    void handle(int fd);
    bool waitOrStop(std::chrono::milliseconds delay);

    std::unique_ptr<ssl_ctx_st, TlsContextFree> tls_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::map<std::string, Reply> routes_;
    std::vector<std::string> requests_;
    std::vector<std::string> userAgents_;
    size_t failedHandshakes_ = 0;
    std::vector<std::thread> connections_; // serve() only; joined as it ends
    std::thread thread_;
};

} // namespace pilo::testing

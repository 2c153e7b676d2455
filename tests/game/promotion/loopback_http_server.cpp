#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace pilo::testing {
namespace {

constexpr size_t kMaxRequestHead = 16 * 1024;
// Also the longest a waiting loop takes to notice the stop flag.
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

// One connection's bytes, in the clear or through TLS.
class Stream {
public:
    // The descriptor is borrowed: the connection's thread closes it after handle() returns, when
    // this object is already gone.
    explicit Stream(int fd) : fd_(fd) {}
    ~Stream()
    {
        if (ssl_) {
            SSL_free(ssl_);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The server's side of the handshake, bounded by the socket's time-outs.
    bool startTls(SSL_CTX* context)
    {
        // Whole seconds: 2000 / 1000 = 2. A limit below 1000 ms would come out as 0, which means
        // no time-out at all.
        const timeval limit{kReadTimeoutMs / 1000, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        ssl_ = SSL_new(context);
        return ssl_ && SSL_set_fd(ssl_, fd_) == 1 && SSL_accept(ssl_) == 1;
    }

    // Whether bytes can be read now, after waiting at most one poll interval.
    bool readable() const
    {
        // TLS may already hold decrypted bytes that poll cannot see on the socket. Without this
        // check they would sit there until the time-out.
        if (ssl_ && SSL_pending(ssl_) > 0) {
            return true;
        }
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, kPollMs) > 0;
    }

    ssize_t read(char* buffer, size_t size)
    {
        if (ssl_) {
            // An error and an orderly close both become -1. The caller treats 0 and -1 alike, as
            // the end of the connection.
            const int n = SSL_read(ssl_, buffer, int(size));
            return n > 0 ? n : -1;
        }
        return ::recv(fd_, buffer, size, 0);
    }

    bool sendAll(const char* data, size_t size, const std::atomic<bool>& stop)
    {
        while (size > 0 && !stop) {
            // A call may take just part of the data, so the loop moves on by what was accepted.
            // MSG_NOSIGNAL covers plain sockets. SSL_write has no such flag, which is why the
            // connection's thread blocks SIGPIPE.
            const ssize_t n =
                ssl_ ? SSL_write(ssl_, data, int(size)) : ::send(fd_, data, size, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            data += n;
            size -= size_t(n);
        }
        return size == 0;
    }

    // The reply is complete: TLS says so before the connection closes.
    void finish()
    {
        if (ssl_) {
            SSL_shutdown(ssl_);
        }
    }

    // No reply and no goodbye: a reset.
    void reset()
    {
        // Linger switched on with zero seconds makes the later close() send a reset in place of a
        // normal end.
        const linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
};

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

std::unique_ptr<BIO, BioFree> memoryBio(const std::string& text)
{
    // The buffer is not copied, so `text` must outlive the returned BIO.
    return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(text.data(), int(text.size())));
}

// A server context holding the identity's certificate and key.
SSL_CTX* serverContext(const PemIdentity& identity)
{
    // The caller owns the returned context. Failures throw, and a context made by then is freed
    // first.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        throw std::runtime_error("TLS context");
    }
    auto certificate = memoryBio(identity.certificate);
    auto key = memoryBio(identity.privateKey);
    X509* c =
        certificate ? PEM_read_bio_X509(certificate.get(), nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* k = key ? PEM_read_bio_PrivateKey(key.get(), nullptr, nullptr, nullptr) : nullptr;
    // The chain stops at the first failure, so a null certificate or key is not passed on. The
    // last call checks that the two belong together.
    const bool ok = c && k && SSL_CTX_use_certificate(context, c) == 1 &&
                    SSL_CTX_use_PrivateKey(context, k) == 1 &&
                    SSL_CTX_check_private_key(context) == 1;
    // The context keeps its own references, so these are released on success and failure alike.
    // Both calls accept null.
    X509_free(c);
    EVP_PKEY_free(k);
    if (!ok) {
        SSL_CTX_free(context);
        throw std::runtime_error("TLS identity");
    }
    return context;
}

std::string headerValue(const std::string& head, const std::string& name)
{
    // The leading line break ties the name to the start of a header line, so neither the request
    // line nor the middle of a value can match. Upper and lower case must agree.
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

void LoopbackHttpServer::TlsContextFree::operator()(ssl_ctx_st* context) const
{
    SSL_CTX_free(context);
}

LoopbackHttpServer::LoopbackHttpServer()
{
    start();
}

// tls_ is in place before start() launches the thread that reads it.
LoopbackHttpServer::LoopbackHttpServer(const PemIdentity& tls) : tls_(serverContext(tls))
{
    start();
}

void LoopbackHttpServer::start()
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
    // Port 0 lets the system pick a free port, so servers can run side by side. getsockname then
    // reads the choice for url().
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        // The destructor does not run for a constructor that throws, so the socket has to be
        // closed before this.
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Comes last, when the socket is listening and the port is known. A client connecting earlier
    // waits in the queue.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(lock_);
        // Set under the lock although it is atomic: otherwise waitOrStop could check the flag,
        // miss the notification and sleep out its whole delay.
        stop_ = true;
    }
    wake_.notify_all();
    // Returns after the connection threads are joined too, so nothing uses the members or the
    // listening socket afterwards.
    thread_.join();
    ::close(listenFd_);
}

void LoopbackHttpServer::route(const std::string& path, Reply reply)
{
    std::lock_guard lock(lock_);
    // Replaces an earlier reply for the same path, also while the server is running.
    routes_[path] = std::move(reply);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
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
        // Compares without the query: "/promo/?title=pilo" counts as a hit on "/promo/".
        n += r.substr(0, r.find('?')) == path ? 1 : 0;
    }
    return n;
}

size_t LoopbackHttpServer::failedHandshakes() const
{
    std::lock_guard lock(lock_);
    return failedHandshakes_;
}

bool LoopbackHttpServer::waitOrStop(std::chrono::milliseconds delay)
{
    std::unique_lock lock(lock_);
    // wait_for returns the flag's value, so the result is true when the full delay passed and
    // false when the server is stopping.
    return !wake_.wait_for(lock, delay, [this] { return stop_.load(); });
}

void LoopbackHttpServer::serve()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Polling with a limit keeps the loop coming back to the stop flag. A bare accept would
        // block the destructor's join.
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        connections_.emplace_back([this, fd] {
            // A TLS write to a client that has gone raises SIGPIPE on this thread.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            handle(fd);
            ::close(fd);
        });
    }
    // handle() uses the server's members, so the connection threads must end before this one does.
    for (auto& c : connections_) {
        c.join();
    }
}

void LoopbackHttpServer::handle(int fd)
{
    Stream stream(fd);
    // A failed handshake is counted and leaves no entry in requests(), which lets a test tell the
    // two apart.
    if (tls_ && !stream.startTls(tls_.get())) {
        std::lock_guard lock(lock_);
        ++failedHandshakes_;
        return;
    }
    std::string head;
    char buf[4096];
    int waited = 0;
    // Reads until the blank line that ends the head. Only silent polls use up the time: 2000 / 20
    // = 100 of them.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead &&
           waited < kReadTimeoutMs && !stop_) {
        if (!stream.readable()) {
            waited += kPollMs;
            continue;
        }
        const ssize_t n = stream.read(buf, sizeof buf);
        if (n <= 0) {
            return;
        }
        head.append(buf, size_t(n));
    }
    // From "GET /promo/?title=pilo HTTP/1.1" the target is the part between the two spaces and the
    // path is "/promo/". A head without two spaces gets no answer.
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) {
        return;
    }
    const std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string path = target.substr(0, target.find('?'));

    Reply reply;
    reply.status = 404;
    reply.body = "not found";
    {
        std::lock_guard lock(lock_);
        // Recorded before the delay, the reset and the lookup's result, so requests that are never
        // answered or get a 404 are listed too. Target and user agent are added together, so their
        // indexes match.
        requests_.push_back(target);
        userAgents_.push_back(headerValue(head, "User-Agent"));
        if (auto it = routes_.find(path); it != routes_.end()) {
            // Copied, so the lock is not held while waiting or sending, and a new route() does not
            // disturb this reply.
            reply = it->second;
        }
    }
    if (reply.delay.count() > 0 && !waitOrStop(reply.delay)) {
        return;
    }
    if (reply.reset) {
        stream.reset();
        return;
    }
    const size_t bodySize = reply.generatedBodyBytes ? reply.generatedBodyBytes : reply.body.size();
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                      reasonPhrase(reply.status) + "\r\nConnection: close\r\n";
    if (reply.sendContentLength) {
        // The announced length may differ from what is sent, which lets a test play a transfer
        // that is cut short.
        const size_t announced = reply.announcedBodyBytes ? reply.announcedBodyBytes : bodySize;
        out += "Content-Length: " + std::to_string(announced) + "\r\n";
    }
    if (!reply.location.empty()) {
        out += "Location: " + reply.location + "\r\n";
    }
    out += "\r\n";
    if (!stream.sendAll(out.data(), out.size(), stop_)) {
        return;
    }
    if (!reply.generatedBodyBytes) {
        if (stream.sendAll(reply.body.data(), reply.body.size(), stop_)) {
            stream.finish();
        }
        return;
    }
    const std::string chunk(64 * 1024, 'x');
    for (size_t sent = 0; sent < bodySize && !stop_;) {
        // The last piece is cut to fit: 150000 bytes go out as 65536, 65536 and 18928.
        const size_t n = std::min(chunk.size(), bodySize - sent);
        if (!stream.sendAll(chunk.data(), n, stop_)) {
            return;
        }
        sent += n;
    }
    stream.finish();
}

} // namespace pilo::testing

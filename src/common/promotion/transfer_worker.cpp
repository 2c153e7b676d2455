#include "common/promotion/picture_file.h"
#include "common/promotion/transfer_job.h"
#include "common/promotion/transfer_library.h"
#include "engine/log.h"

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string_view>
#include <thread>

namespace pilo::promotion {
namespace {

// The request, the picture and every redirect speak HTTP or HTTPS only, and what
// starts on HTTPS stays on it: a redirect to plain HTTP would hand the reply to anyone
// on the way.
constexpr const char* kProtocols = "http,https";
constexpr const char* kSecureProtocols = "https";
constexpr long kMaxRedirects = 5;
constexpr size_t kMaxHeaderBytes = 64 * 1024;

bool& globalInitOk()
{
    static bool ok = false;
    return ok;
}

// Only reached once globalInitOk() holds, so the library is there.
const TransferLibrary& curl()
{
    return *transferLibrary();
}

// Where a sink appends, and how much it may hold.
struct Sink {
    std::vector<char>* out;
    size_t max;
    bool* overflow;
};

// The transfer sink: appends the block, or aborts the transfer (by taking nothing) when
// it would pass the cap or memory runs out. Nothing is written for an aborted picture.
size_t WriteMemoryCallback(char* data, size_t size, size_t count, void* buffer)
{
    auto* sink = static_cast<Sink*>(buffer);
    if (count != 0 && size > SIZE_MAX / count) {
        *sink->overflow = true;
        return 0;
    }
    const size_t n = size * count;
    if (n > sink->max - sink->out->size()) {
        *sink->overflow = true;
        return 0;
    }
    try {
        sink->out->insert(sink->out->end(), data, data + n);
    } catch (const std::bad_alloc&) {
        *sink->overflow = true;
        return 0;
    }
    return n;
}

int progressCallback(void* clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TransferJob*>(clientp)->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

bool startsSecure(const std::string& url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size()) {
        return false;
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
            return false;
        }
    }
    return true;
}

class EasyHandle {
public:
    EasyHandle() : handle_(curl().easyInit()) {}
    ~EasyHandle()
    {
        if (handle_) {
            curl().easyCleanup(handle_);
        }
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    CURL* get() const { return handle_; }

private:
    CURL* handle_;
};

// Sets options in order and stops at the first that fails.
class Options {
public:
    explicit Options(CURL* handle) : handle_(handle) {}
    template <class V> Options& set(CURLoption option, V value)
    {
        if (result_ == CURLE_OK) {
            result_ = curl().easySetopt(handle_, option, value);
        }
        return *this;
    }
    // For an option some TLS backends lack; their absence is no failure.
    template <class V> Options& setWhereBuiltIn(CURLoption option, V value)
    {
        if (result_ == CURLE_OK) {
            result_ = curl().easySetopt(handle_, option, value);
            if (result_ == CURLE_NOT_BUILT_IN || result_ == CURLE_UNKNOWN_OPTION) {
                result_ = CURLE_OK;
            }
        }
        return *this;
    }
    CURLcode result() const { return result_; }

private:
    CURL* handle_;
    CURLcode result_ = CURLE_OK;
};

// The peer's certificate and name are always checked. A file of trusted certificates,
// when given, replaces the platform's store, its folder as well as its bundle, so that
// only what was given is trusted.
void setTrustOptions(Options& o, const TransferJob& job)
{
    o.set(CURLOPT_SSL_VERIFYPEER, 1L).set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) {
        o.set(CURLOPT_CAINFO, job.caFile.c_str())
            .setWhereBuiltIn(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
}

// What every transfer of the client gets, whatever the Part asks on top: only http and
// https (https alone once on it), the certificate checks, no signals (worker threads),
// the job's cancel flag, and the size cap.
void setCommonOptions(Options& o, TransferJob& job, Sink& body, char* errorBuffer)
{
    const char* protocols = startsSecure(job.url) ? kSecureProtocols : kProtocols;
    o.set(CURLOPT_URL, job.url.c_str())
        .set(CURLOPT_TIMEOUT_MS, long(job.timeout.count()))
        .set(CURLOPT_WRITEFUNCTION, &WriteMemoryCallback)
        .set(CURLOPT_WRITEDATA, static_cast<void*>(&body))
        .set(CURLOPT_PROTOCOLS_STR, protocols)
        .set(CURLOPT_REDIR_PROTOCOLS_STR, protocols)
        .set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_NOPROGRESS, 0L)
        .set(CURLOPT_XFERINFOFUNCTION, &progressCallback)
        .set(CURLOPT_XFERINFODATA, static_cast<void*>(&job))
        .set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBodyBytes))
        .set(CURLOPT_ERRORBUFFER, errorBuffer);
    setTrustOptions(o, job);
}

void noteFailure(TransferJob& job, CURL* handle, CURLcode code, const char* detail)
{
    if (code == CURLE_FILESIZE_EXCEEDED) {
        job.tooLarge = true;
    }
    job.error = curl().easyStrerror(code);
    if (detail && *detail) {
        job.error += std::string(": ") + detail;
    }
    // The library's words for a refused redirect speak of a protocol "not supported".
    const char* at = nullptr;
    if (code == CURLE_UNSUPPORTED_PROTOCOL &&
        curl().easyGetinfo(handle, CURLINFO_EFFECTIVE_URL, &at) == CURLE_OK && at &&
        job.url != at) {
        job.error = std::string("redirect to ") + at + " refused (" +
                    (startsSecure(job.url) ? "https stays on https" : "http and https only") + ")";
    }
}

// One transfer: a handle with the common options and the worker's own on top, then the
// status on success or the failure noted. The sinks outlive the handle, which points at
// them until it is cleaned up.
template <class WorkerOptions>
void perform(TransferJob& job, Sink& body, const WorkerOptions& setWorkerOptions)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    EasyHandle handle;
    if (!handle.get()) {
        job.error = "no transfer handle";
        return;
    }
    Options o(handle.get());
    setCommonOptions(o, job, body, errorBuffer);
    setWorkerOptions(o);
    CURLcode code = o.result();
    if (code == CURLE_OK) {
        code = curl().easyPerform(handle.get());
    }
    if (code == CURLE_OK) {
        long status = -1;
        if (curl().easyGetinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
            job.statusCode = status;
        }
        job.transferred = true;
    } else {
        noteFailure(job, handle.get(), code, errorBuffer);
    }
}

// The request worker: the reply body and headers, redirects followed.
void sendRequest(TransferJob& job)
{
    Sink body{&job.body, job.maxBodyBytes, &job.tooLarge};
    Sink headers{&job.headers, kMaxHeaderBytes, &job.tooLarge};
    perform(job, body, [&](Options& o) {
        o.set(CURLOPT_HEADERFUNCTION, &WriteMemoryCallback)
            .set(CURLOPT_HEADERDATA, static_cast<void*>(&headers))
            .set(CURLOPT_FOLLOWLOCATION, 1L)
            .set(CURLOPT_MAXREDIRS, kMaxRedirects);
    });
    // An oversized reply is not a record, not even its first part.
    if (job.tooLarge) {
        job.body.clear();
    }
}

// The download worker: the picture, without redirects, kept only after a complete 200.
void downloadData(TransferJob& job)
{
    {
        Sink body{&job.body, job.maxBodyBytes, &job.tooLarge};
        perform(job, body, [](Options& o) {
            o.set(CURLOPT_USERAGENT, "libcurl-agent/1.0").set(CURLOPT_FOLLOWLOCATION, 0L);
        });
    }
    if (job.transferred && job.statusCode == 200 && !job.cancelled.load()) {
        job.pictureWritten = writePictureFile(job.picturePath, job.body, job.error);
    }
    // The picture is on disk or not at all; the memory goes now, not when the job does.
    std::vector<char>().swap(job.body);
}

void runJob(TransferJob& job)
{
    // A write to a socket the peer closed must not end the game; the signal is
    // directed at this thread and stays pending here.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    if (!globalInitOk()) {
        job.error = "the transfer library did not initialise";
        return;
    }
    if (job.kind == TransferJob::Kind::Reply) {
        sendRequest(job);
    } else {
        downloadData(job);
    }
}

// The worker threads, owned so that none is left running when the process ends: the
// destructor cancels them and waits (the transfer library notices within its progress
// tick). Finished ones are joined when the next starts.
class Workers {
public:
    static Workers& instance()
    {
        static Workers workers;
        return workers;
    }
    // The transfer library is set up first, so that this registry, and its wait for the
    // workers, goes before the library's own exit handlers when the process ends.
    Workers() { initTransfers(); }
    ~Workers() { shutdown(); }

    bool start(const std::shared_ptr<TransferJob>& job)
    {
        std::lock_guard lock(lock_);
        reapLocked();
        try {
            workers_.reserve(workers_.size() + 1);
            std::thread thread([job] {
                runJob(*job);
                job->finished.store(true, std::memory_order_release);
            });
            workers_.push_back({std::move(thread), job});
        } catch (const std::exception& e) {
            job->error = std::string("cannot start a worker: ") + e.what();
            job->finished.store(true, std::memory_order_release);
            return false;
        }
        return true;
    }

    void shutdown()
    {
        std::vector<Worker> all;
        {
            std::lock_guard lock(lock_);
            all.swap(workers_);
        }
        for (auto& w : all) {
            w.job->cancelled.store(true);
        }
        for (auto& w : all) {
            w.thread.join();
        }
    }

    size_t running()
    {
        std::lock_guard lock(lock_);
        size_t n = 0;
        for (const auto& w : workers_) {
            n += w.job->finished.load(std::memory_order_acquire) ? 0 : 1;
        }
        return n;
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<TransferJob> job;
    };

    void reapLocked()
    {
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->job->finished.load(std::memory_order_acquire)) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex lock_;
    std::vector<Worker> workers_;
};

} // namespace

void initTransfers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string error;
        const TransferLibrary* library = transferLibrary(&error);
        if (!library) {
            PILO_LOGE("promotion", "%s; the promotion service is not asked", error.c_str());
            return;
        }
        globalInitOk() = library->globalInit(CURL_GLOBAL_ALL) == CURLE_OK;
    });
}

bool startTransfer(const std::shared_ptr<TransferJob>& job)
{
    return Workers::instance().start(job);
}

void shutdownTransfers()
{
    Workers::instance().shutdown();
}

size_t runningTransfers()
{
    return Workers::instance().running();
}

} // namespace pilo::promotion

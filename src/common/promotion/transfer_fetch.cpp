// The promotion transfers in a browser: asynchronous fetches on the page's one thread
// instead of libcurl on worker threads. The job record and the rules are the same: the
// reply body and headers with a size cap, the picture kept only after a complete 200
// that came from its own address (the browser follows redirects by itself, so one that
// did is not kept), a time limit for both. The page's origin rules apply on top: the
// service must be the page's own origin or allow it (CORS).
#include "common/promotion/picture_file.h"
#include "common/promotion/transfer_job.h"

#include <algorithm>
#include <cstring>
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <memory>
#include <vector>

namespace pilo::promotion {
namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr unsigned short kDone = 4; // the request's readyState once it has ended

// clang-format off
// Whether the reply came from another address than the one asked (a redirect).
EM_JS(int, pilo_fetch_redirected, (unsigned id, const char* url), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr || !xhr.responseURL) {
        return 0;
    }
    var asked = new URL(UTF8ToString(url), document.baseURI);
    asked.hash = "";
    return xhr.responseURL !== asked.href ? 1 : 0;
});

// Stops a transfer in flight; its handlers then report nothing more.
EM_JS(void, pilo_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) {
        xhr.abort();
    }
});
// clang-format on

struct Running {
    std::shared_ptr<TransferJob> job;
    emscripten_fetch_t* fetch = nullptr;
    bool closing = false; // our own close, whose error report is not the transfer's
};

std::vector<std::unique_ptr<Running>>& running()
{
    static std::vector<std::unique_ptr<Running>> all;
    return all;
}

void forget(Running* r)
{
    auto& all = running();
    all.erase(std::remove_if(all.begin(), all.end(), [r](const auto& p) { return p.get() == r; }),
              all.end());
}

void readHeaders(emscripten_fetch_t* fetch, TransferJob& job)
{
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) {
        return;
    }
    if (length > kMaxHeaderBytes) {
        job.tooLarge = true;
        return;
    }
    std::vector<char> text(length + 1, '\0');
    const size_t written = emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    text.resize(std::min(written, length));
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    job.headers = std::move(text);
}

// The transfer has ended with a reply of the server's (any status): what the curl
// transport does once its perform returns.
void takeReply(emscripten_fetch_t* fetch, TransferJob& job)
{
    job.statusCode = fetch->status;
    job.transferred = true;
    readHeaders(fetch, job);
    const auto size = size_t(fetch->numBytes);
    if (size > job.maxBodyBytes) {
        job.tooLarge = true;
    } else if (fetch->data && size > 0) {
        job.body.assign(fetch->data, fetch->data + size);
    }
    if (job.tooLarge) {
        // An oversized reply is not a record, not even its first part.
        job.body.clear();
        job.transferred = false;
        job.error = "reply larger than the limit";
    }
    if (job.kind != TransferJob::Kind::Picture) {
        return;
    }
    if (job.transferred && job.statusCode == 200 &&
        pilo_fetch_redirected(fetch->id, job.url.c_str())) {
        job.error = "the picture's address redirected; not kept";
    } else if (job.transferred && job.statusCode == 200 && !job.cancelled.load()) {
        job.pictureWritten = writePictureFile(job.picturePath, job.body, job.error);
    }
    std::vector<char>().swap(job.body);
}

void finish(emscripten_fetch_t* fetch, bool replied)
{
    auto* r = static_cast<Running*>(fetch->userData);
    if (r->closing) {
        return;
    }
    TransferJob& job = *r->job;
    if (replied) {
        takeReply(fetch, job);
    } else if (job.error.empty()) {
        job.error = "no reply (no connection, a time-out, or refused by the page's origin rules)";
    }
    job.finished.store(true, std::memory_order_release);
    r->closing = true;
    emscripten_fetch_close(fetch);
    forget(r);
}

void onSuccess(emscripten_fetch_t* fetch)
{
    finish(fetch, true);
}

void onError(emscripten_fetch_t* fetch)
{
    // A status of 0 is no reply at all; anything else is the server's answer (404 too).
    const bool replied = fetch->status != 0 && fetch->status != 0xffff;
    finish(fetch, replied);
}

// Stops the transfer now and ends the job with what it has.
void cut(Running* r, const char* why)
{
    TransferJob& job = *r->job;
    job.error = why;
    job.body.clear();
    job.finished.store(true, std::memory_order_release);
    r->closing = true;
    pilo_fetch_abort(r->fetch->id);
    if (r->fetch->readyState != kDone) {
        r->fetch->readyState = kDone; // so closing reports nothing more
    }
    emscripten_fetch_close(r->fetch);
    forget(r);
}

void onProgress(emscripten_fetch_t* fetch)
{
    auto* r = static_cast<Running*>(fetch->userData);
    if (r->closing) {
        return;
    }
    TransferJob& job = *r->job;
    const uint64_t received = fetch->dataOffset + fetch->numBytes;
    if (received > job.maxBodyBytes || fetch->totalBytes > job.maxBodyBytes) {
        job.tooLarge = true;
        cut(r, "larger than the limit");
    } else if (job.cancelled.load()) {
        cut(r, "cancelled");
    }
}

} // namespace

void initTransfers() {}

bool startTransfer(const std::shared_ptr<TransferJob>& job)
{
    auto r = std::make_unique<Running>();
    r->job = job;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = unsigned(std::max<long long>(1, job->timeout.count()));
    attr.onsuccess = &onSuccess;
    attr.onerror = &onError;
    attr.onprogress = &onProgress;
    attr.userData = r.get();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, job->url.c_str());
    if (job->finished.load(std::memory_order_acquire)) {
        return true; // ended at once (the browser refused it); the poller delivers that
    }
    if (!fetch) {
        job->error = "the browser refused to start the transfer";
        job->finished.store(true, std::memory_order_release);
        return false;
    }
    r->fetch = fetch;
    running().push_back(std::move(r));
    return true;
}

void shutdownTransfers()
{
    while (!running().empty()) {
        Running* r = running().back().get();
        r->job->cancelled.store(true);
        cut(r, "cancelled");
    }
}

size_t runningTransfers()
{
    return running().size();
}

} // namespace pilo::promotion

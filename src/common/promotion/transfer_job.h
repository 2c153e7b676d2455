#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pilo::promotion {

// One transfer, shared between the engine thread that started it and the worker that
// runs it. The worker touches nothing else, so it may outlive the screen that asked.
struct TransferJob {
    enum class Kind { Reply, Picture };

    // Fixed before the worker starts.
    Kind kind = Kind::Reply;
    std::string url;
    std::string picturePath; // Picture: where a complete 200 reply is put
    std::string caFile;      // trusted certificates for https; empty: the platform's
    std::chrono::milliseconds timeout{15000};
    size_t maxBodyBytes = 0;

    // Written by the worker; read by the engine thread once `finished` reads true.
    std::vector<char> body;
    std::vector<char> headers;
    long statusCode = -1;
    bool transferred = false; // the transfer ran to its end
    bool tooLarge = false;
    bool pictureWritten = false;
    std::string error;

    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
};

// The transfer library's global set-up; runs once, on the calling thread. Call it at
// start-up, before any worker exists; the client also calls it before its first
// transfer, on the engine thread.
void initTransfers();

// Runs the job on a worker thread. False when no thread could be started; the job is
// then finished at once with an error.
bool startTransfer(const std::shared_ptr<TransferJob>& job);

// Cancels every running transfer and waits for its worker; they end within the
// library's progress tick. Also done when the process exits.
void shutdownTransfers();
size_t runningTransfers();

} // namespace pilo::promotion

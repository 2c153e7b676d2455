#pragma once

#include <curl/curl.h>
#include <string>

namespace pilo::promotion {

// The calls the transfers make into libcurl. Where the game loads it at run time (the
// desktop build), libcurl and the TLS stack under it come into the process only when
// the promotion service is first asked, not at start for every player.
struct TransferLibrary {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* handle);
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...);
    void (*easyCleanup)(CURL* handle);
    const char* (*easyStrerror)(CURLcode code);
};

// Loaded (and bound) on the first call; null when it cannot be, with the reason in
// `error`. Later calls give the same answer.
const TransferLibrary* transferLibrary(std::string* error = nullptr);

// Whether libcurl is in the process yet (tests and the memory figures read it).
bool transferLibraryLoaded();

} // namespace pilo::promotion

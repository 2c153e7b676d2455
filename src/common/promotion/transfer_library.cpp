#include "common/promotion/transfer_library.h"

#include <atomic>
#include <mutex>

#ifdef PILO_CURL_SONAME
#include <dlfcn.h>
#endif

namespace pilo::promotion {
namespace {

std::atomic<bool> loaded{false};

struct Loaded {
    TransferLibrary calls{};
    bool ok = false;
    std::string error;
};

#ifdef PILO_CURL_SONAME
template <class F> bool bind(void* handle, const char* name, F& out, std::string& error)
{
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) {
        error = std::string("libcurl has no ") + name;
    }
    return out != nullptr;
}

Loaded load()
{
    Loaded l;
    // Kept for the rest of the process: the TLS stack below it does not unload cleanly.
    void* handle = dlopen(PILO_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = std::string("cannot load ") + PILO_CURL_SONAME + ": " + (why ? why : "unknown");
        return l;
    }
    TransferLibrary& c = l.calls;
    l.ok = bind(handle, "curl_global_init", c.globalInit, l.error) &&
           bind(handle, "curl_easy_init", c.easyInit, l.error) &&
           bind(handle, "curl_easy_setopt", c.easySetopt, l.error) &&
           bind(handle, "curl_easy_perform", c.easyPerform, l.error) &&
           bind(handle, "curl_easy_getinfo", c.easyGetinfo, l.error) &&
           bind(handle, "curl_easy_cleanup", c.easyCleanup, l.error) &&
           bind(handle, "curl_easy_strerror", c.easyStrerror, l.error);
    return l;
}
#else
Loaded load()
{
    Loaded l;
    l.calls = {&curl_global_init,  &curl_easy_init,    &curl_easy_setopt,  &curl_easy_perform,
               &curl_easy_getinfo, &curl_easy_cleanup, &curl_easy_strerror};
    l.ok = true;
    return l;
}
#endif

} // namespace

const TransferLibrary* transferLibrary(std::string* error)
{
    static std::once_flag once;
    static Loaded library;
    std::call_once(once, [] {
        library = load();
        loaded.store(library.ok);
    });
    if (!library.ok && error) {
        *error = library.error;
    }
    return library.ok ? &library.calls : nullptr;
}

bool transferLibraryLoaded()
{
    return loaded.load();
}

} // namespace pilo::promotion

/*
 * Connects the C++ code to the page's JavaScript: small script functions read parameters, settings
 * and the language or act on the page, and the C++ functions below wrap them. Strings come back as
 * heap copies that take() turns into std::string and frees, so each may be passed to it only once.
 */
#include "host/web/web_page.h"

#include <cstdlib>
#include <emscripten.h>
#include <memory>

namespace pilo::web {
namespace {

// clang-format off
EM_JS(char*, pilo_page_parameter, (const char* name), {
    var value = Module["piloParams"].get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});

// A missing tag and one without content both give an empty string, so the result is never null,
// unlike a parameter's.
EM_JS(char*, pilo_page_setting, (const char* name), {
    var meta = document.querySelector("meta[name=pilo-" + UTF8ToString(name) + "]");
    return allocateUTF8(meta ? meta.getAttribute("content") || "" : "");
});

EM_JS(char*, pilo_browser_language, (), {
    return allocateUTF8(navigator.language || "en");
});

EM_JS(int, pilo_page_runs_script, (), {
    return Module["piloScripted"] ? 1 : 0;
});

EM_JS(void, pilo_persist_storage, (), {
    Module["piloPersist"]();
});

// With "noopener" the opened page gets no window.opener reference to the game's page.
EM_JS(void, pilo_open_in_new_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, pilo_mark_first_frame, (double ms), {
    Module["piloFirstFrameMs"] = ms;
    var loading = document.getElementById("loading");
    if (loading) {
        loading.remove();
    }
    if (performance.mark) {
        performance.mark("pilo-first-frame");
    }
});
// clang-format on

std::string take(char* text)
{
    // Owning the buffer first frees it even if building the string throws; null gives an empty
    // string.
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text ? std::string(text) : std::string();
}

} // namespace

std::optional<std::string> pageParameter(const char* name)
{
    char* value = pilo_page_parameter(name);
    // Null means the parameter is absent; one present without a value comes back as an empty
    // string instead.
    if (!value) {
        return std::nullopt;
    }
    return take(value);
}

std::string pageSetting(const char* name)
{
    return take(pilo_page_setting(name));
}

std::string browserLanguageTag()
{
    return take(pilo_browser_language());
}

bool pageRunsScript()
{
    return pilo_page_runs_script() != 0;
}

void persistStorage()
{
    pilo_persist_storage();
}

void openInNewTab(const std::string& url)
{
    pilo_open_in_new_tab(url.c_str());
}

double pageClockMs()
{
    return emscripten_get_now();
}

void markFirstFrame(double sinceStartMs)
{
    pilo_mark_first_frame(sinceStartMs);
}

} // namespace pilo::web

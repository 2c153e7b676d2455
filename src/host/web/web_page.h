#pragma once

#include <optional>
#include <string>

namespace pilo::web {

// What the page tells the game and the few things the game asks of the page
// (web_page.js sets the page up before the game starts).

// A parameter of the page's address (?name=value); none when it is not given.
std::optional<std::string> pageParameter(const char* name);
// The content of the page's <meta name="pilo-NAME">; empty when there is none.
std::string pageSetting(const char* name);
// navigator.language ("en-US").
std::string browserLanguageTag();
// Whether the page runs a script (in a throwaway settings folder).
bool pageRunsScript();
// Writes the settings folder back to the browser's storage (asynchronous).
void persistStorage();
// Opens an address in a new tab, without handing it this page.
void openInNewTab(const std::string& url);
// Milliseconds on the page's clock (performance.now()).
double pageClockMs();
// Tells the page (and whoever watches it) that the first frame is on screen.
void markFirstFrame(double sinceStartMs);

} // namespace pilo::web

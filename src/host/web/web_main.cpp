// The browser page's entry: runs once the assets are in the page's file system and the
// stored settings are read in (web_page.js), starts the game and returns; the page's
// animation frames and events drive it from then on.
#include "common/game_context.h"
#include "engine/engine_context.h"
#include "engine/log.h"
#include "host/web/web_app.h"
#include "host/web/web_input.h"
#include "host/web/web_page.h"
#include "host/web/web_probe.h"

#include <cstdlib>
#include <emscripten.h>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The page's engine, the game's objects and the one app, for as long as the page is open;
// made in that order.
struct Page {
    pilo::EngineContext engine;
    pilo::GameContext game;
    std::unique_ptr<pilo::web::WebApp> app;
};

std::unique_ptr<pilo::web::WebApp>& theApp()
{
    static Page page;
    return page.app;
}

pilo::web::WebOptions pageOptions()
{
    using namespace pilo::web;
    WebOptions options;
    if (auto lang = pageParameter("lang")) {
        options.language = *lang;
    }
    if (auto seed = pageParameter("seed")) {
        char* end = nullptr;
        const long value = std::strtol(seed->c_str(), &end, 10);
        if (end && *end == '\0' && !seed->empty() && value >= 0) {
            options.seed = value;
        } else {
            PILO_LOGW("web", "seed \"%s\" is not a whole number; a fresh one is used",
                      seed->c_str());
        }
    }
    options.promotionServer = pageSetting("promotion-server");
    if (pageRunsScript()) {
        std::ifstream in("/script.txt");
        std::stringstream text;
        text << in.rdbuf();
        options.script = text.str();
        if (options.script.empty()) {
            options.script = "# the script could not be read\n";
        }
    }
    return options;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pilo_web_resized()
{
    if (theApp()) {
        theApp()->pageResized();
    }
}

// The outside has looked at what a script's `sync` showed (Module.piloSyncDone).
extern "C" EMSCRIPTEN_KEEPALIVE void pilo_web_sync_done()
{
    if (theApp()) {
        theApp()->syncDone();
    }
}

int main()
{
    auto& app = theApp();
    app = std::make_unique<pilo::web::WebApp>(pageOptions());
    pilo::web::setProbedApp(app.get());
    if (!app->start()) {
        return 1;
    }
    pilo::web::listenToPage(*app);
    return 0;
}

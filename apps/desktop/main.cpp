#include "common/game_context.h"
#include "desktop_app.h"
#include "engine/engine_context.h"
#include "options.h"

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Pictures are decoded into buffers of a few megabytes that live for a moment. By
    // default the allocator, after giving the first such buffer back, takes later ones
    // from its heap, where what is freed stays resident; a fixed threshold keeps every
    // big buffer in its own mapping, returned whole when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::string error;
    auto options = pilo::desktop::parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "pilo: %s\n%s", error.c_str(), pilo::desktop::usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(pilo::desktop::usageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("pilo %s\n", PILO_VERSION);
        return 0;
    }
    // The engine's objects, then the game's, live from here to the end of main, and go in
    // the reverse order.
    pilo::EngineContext engine;
    pilo::GameContext game;
    pilo::desktop::DesktopApp app(std::move(*options));
    return app.run();
}

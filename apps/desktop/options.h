#pragma once

#include <optional>
#include <string>

namespace pilo::desktop {

// How frames are drawn: GL ES 2 (a window's GL context, or EGL without a display),
// or SDL's own renderer (software off screen).
enum class RendererKind { Gles, Sdl };

struct Options {
    int width = 480;
    int height = 800;
    bool fullscreen = false;
    std::string dataDir;
    std::string assetsDir;
    std::string language;
    std::string promotionServer;
    bool headless = false;
    RendererKind renderer = RendererKind::Gles;
    bool realtime = false;
    long frames = -1; // run until closed
    std::string screenshot;
    std::string script;
    bool autoplay = false;
    int stage = 0;        // with autoplay: play this action stage
    bool overlay = false; // frame statistics from the start, and in screenshots
    bool help = false;
    bool version = false;
};

// Parses the command line; on a bad flag returns nothing and sets `error`.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);
// The --help text, written from the flag table.
std::string usageText();

} // namespace pilo::desktop

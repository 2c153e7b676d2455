#pragma once

#include <optional>
#include <string>

namespace pilo::desktop {

// How frames are drawn: GL ES 2 (a window's GL context, or EGL without a display), or
// SDL's software renderer (on the window's own pixels, or off screen). Auto: GL ES where
// the machine has a graphics device and headless, software in a window elsewhere.
enum class RendererKind { Auto, Gles, Sdl };

struct Options {
    int width = 480;
    int height = 800;
    bool fullscreen = false;
    std::string dataDir;
    std::string assetsDir;
    std::string language;
    std::string promotionServer;
    std::string promotionCa; // trusted certificates for https; empty: the system's
    bool headless = false;
    RendererKind renderer = RendererKind::Auto;
    bool realtime = false;
    bool fixedStep = false; // a window's frames step like headless ones
    long frames = -1;       // run until closed
    std::string screenshot;
    std::string script;
    bool autoplay = false;
    int stage = 0;          // with autoplay: play this action stage
    bool overlay = false;   // frame statistics from the start, and in screenshots
    bool windowSet = false; // --window given (a replay otherwise takes its own size)
    std::string replay;     // play this replay back
    std::string record;     // write the first game to this file
    long seed = -1;         // the first game's seed; a fresh one when negative
    int displayHz = 60;     // with --headless: the display rate the frames stand for
    bool help = false;
    bool version = false;
};

// Parses the command line; on a bad flag returns nothing and sets `error`.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);
// The --help text, written from the flag table.
std::string usageText();

} // namespace pilo::desktop

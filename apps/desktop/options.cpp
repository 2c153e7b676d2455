/*
 * Turns argv into an Options value in one pass from left to right. Flags without a value set a
 * bool; the others fetch the next argument through the value lambda and check it, or store it as
 * it is. The first problem fills error and returns nothing, so the caller gets either a complete
 * set of options or a message. Fields whose flags aren't given keep the defaults from Options.
 */
#include "options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace pilo::desktop {
namespace {

// Accepts only text that is a decimal number from end to end: from_chars must succeed and stop at
// the last character. So 12 and -3 pass, while 12px, an empty string, a leading space or a plus
// sign fail. Callers check the range themselves.
bool toNumber(std::string_view s, long& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseSize(std::string_view s, int& w, int& h)
{
    // The split is at the first x: 480x800 gives 480 and 800, while 480x800x2 fails because 800x2
    // isn't a whole number. Both sides must lie in 64 to 8192, and w and h are written only after
    // that, so a refused size leaves them unchanged.
    const auto x = s.find('x');
    long a = 0, b = 0;
    if (x == std::string_view::npos || !toNumber(s.substr(0, x), a) ||
        !toNumber(s.substr(x + 1), b) || a < 64 || b < 64 || a > 8192 || b > 8192) {
        return false;
    }
    w = int(a);
    h = int(b);
    return true;
}

} // namespace

const char* usageText()
{
    return "usage: pilo [options]\n"
           "  --window WxH            window size in pixels (default 480x800)\n"
           "  --fullscreen            start full screen (F11 toggles)\n"
           "  --data-dir DIR          where settings and downloads are kept\n"
           "  --assets DIR            the game's assets folder\n"
           "  --lang CODE             device language: en, ko, ja, zh, ar\n"
           "  --promotion-server URL  base address of the promotion service\n"
           "  --headless              no window: off-screen drawing, no sound, fixed time steps\n"
           "  --renderer gles|sdl     draw with GL ES 2 (default; SDL's renderer where no GL ES\n"
           "                          context can be made) or with SDL's renderer\n"
           "  --realtime              with --headless: pace frames at the real frame interval\n"
           "  --frames N              stop after N frames\n"
           "  --screenshot PATH       write the last frame as PNG\n"
           "  --script FILE           scripted input (wait, tap, down, move, up, key, keydown,\n"
           "                          keyup, screenshot; points in 320x480 base units)\n"
           "  --autoplay              the computer plays (classic, or --stage N)\n"
           "  --stage N               with --autoplay: play action stage N (1-80)\n"
           "  --help, --version\n"
           "Keys in play: arrows move, down soft drop, space hard drop, up/X rotate,\n"
           "C/shift hold, P/escape pause; escape goes back on panels and menus.\n";
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next argument as the flag's value and moves i onto it, so the loop doesn't
        // read it as a flag of its own. The text isn't looked at: --lang --headless makes
        // --headless the language. When nothing is left it sets error and returns null, which each
        // caller turns into nullopt.
        const auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        long n = 0;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after help, so a bad flag later on the line still fails the whole
            // call.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--renderer") {
            if (!(v = value("--renderer"))) {
                return std::nullopt;
            }
            if (std::string_view(v) == "gles") {
                o.renderer = RendererKind::Gles;
            } else if (std::string_view(v) == "sdl") {
                o.renderer = RendererKind::Sdl;
            } else {
                error = std::string("--renderer wants gles or sdl, not ") + v;
                return std::nullopt;
            }
        } else if (a == "--window") {
            if (!(v = value("--window"))) {
                return std::nullopt;
            }
            if (!parseSize(v, o.width, o.height)) {
                error = std::string("--window wants WxH (64 to 8192 each), not ") + v;
                return std::nullopt;
            }
        } else if (a == "--frames" || a == "--stage") {
            // argv[i] is still the flag when it is passed in, since i moves inside the call. The
            // view a keeps pointing at the flag's text, so the tests and messages below can go on
            // using it.
            if (!(v = value(argv[i]))) {
                return std::nullopt;
            }
            // Zero frames is accepted, but a stage must be 1 to 80; that keeps the default stage 0
            // distinct from a given one.
            if (!toNumber(v, n) || n < 0 || (a == "--stage" && (n < 1 || n > 80))) {
                error = std::string(a) + " wants a number in range, not " + v;
                return std::nullopt;
            }
            if (a == "--frames") {
                o.frames = n;
            } else {
                o.stage = int(n);
            }
        } else if (a == "--data-dir" || a == "--assets" || a == "--lang" ||
                   a == "--promotion-server" || a == "--screenshot" || a == "--script") {
            if (!(v = value(argv[i]))) {
                return std::nullopt;
            }
            // The reference picks the field to fill, and a repeated flag overwrites it, so the
            // last one wins.
            std::string& target = a == "--data-dir"           ? o.dataDir
                                  : a == "--assets"           ? o.assetsDir
                                  : a == "--lang"             ? o.language
                                  : a == "--promotion-server" ? o.promotionServer
                                  : a == "--screenshot"       ? o.screenshot
                                                              : o.script;
            target = v;
        } else {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}

} // namespace pilo::desktop

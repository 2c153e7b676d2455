/*
 * Keeps the command line as one constant table: an entry carries a flag's names, its help text and
 * the function that stores its value. findFlag picks the entry for a name or alias; calling its
 * apply then either writes into Options and returns true, or fills the error text and returns
 * false. The small parsers at the top do the checking for the setters. The other four tables are
 * plain text for readers and drive nothing here. All the tables are static constants, so the spans
 * and pointers handed out stay valid for the whole run.
 */
#include "flag_table.h"

#include <array>
#include <charconv>
#include <limits>

namespace pilo::desktop {
namespace {

// Takes the text only when the whole of it is one decimal number that fits a long. from_chars
// skips no spaces and accepts no plus sign, so "+5" fails, while "-5" passes and is left to the
// callers' ranges.
bool toNumber(std::string_view s, long& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests are needed: "12x" converts without an error but stops at the x, so only the end
    // pointer shows the leftover. Empty text and overflow are caught by ec.
    return ec == std::errc() && p == s.data() + s.size();
}

// Reads "480x800" as 480 by 800; the x must be lower case. Writes w and h only after both sides
// pass, so a refused text leaves them as they were.
bool parseSize(std::string_view s, int& w, int& h)
{
    const auto x = s.find('x');
    long a = 0, b = 0;
    // The npos test has to come first: without an x, substr(0, npos) and substr(npos + 1), which
    // wraps to 0, would both give the whole text, and "480" would pass as 480 by 480. The limits
    // are checked on the long values, before they are narrowed to int.
    if (x == std::string_view::npos || !toNumber(s.substr(0, x), a) ||
        !toNumber(s.substr(x + 1), b) || a < 64 || b < 64 || a > 8192 || b > 8192) {
        return false;
    }
    w = int(a);
    h = int(b);
    return true;
}

bool numberIn(std::string_view flag, std::string_view v, long lo, long hi, long& out,
              std::string& error)
{
    // Both ends of the range are allowed. On failure out can already hold the refused number:
    // "600" against 10 to 500 leaves 600 there, so a caller that must keep its old value passes a
    // local.
    if (!toNumber(v, out) || out < lo || out > hi) {
        error = std::string(flag) + " wants a number in range, not " + std::string(v);
        return false;
    }
    return true;
}

// A switch or a text value stored straight into one member.
template <bool Options::*Member> bool setSwitch(Options& o, std::string_view, std::string&)
{
    // The member is a template argument, so each instance is an ordinary function that fits
    // FlagEntry's apply pointer. A switch can only be turned on, and the value is ignored.
    o.*Member = true;
    return true;
}

template <std::string Options::*Member> bool setText(Options& o, std::string_view v, std::string&)
{
    // Copies the text, so the option does not depend on how long the caller's argument lives.
    // Empty text is accepted too.
    o.*Member = std::string(v);
    return true;
}

bool setWindow(Options& o, std::string_view v, std::string& error)
{
    if (!parseSize(v, o.width, o.height)) {
        error = "--window wants WxH (64 to 8192 each), not " + std::string(v);
        return false;
    }
    // loadReplay takes the recorded window size unless this is set, so a size given by hand wins
    // over the one in the replay.
    o.windowSet = true;
    return true;
}

bool setDisplayRate(Options& o, std::string_view v, std::string& error)
{
    long n = 0;
    // Read into a local first, so displayHz changes only for an accepted rate.
    if (!numberIn("--display-rate", v, 10, 500, n, error)) {
        return false;
    }
    o.displayHz = int(n);
    return true;
}

bool setSeed(Options& o, std::string_view v, std::string& error)
{
    // Zero is a real seed: startReplays uses a value from 0 up and passes over a negative one,
    // which this range refuses.
    return numberIn("--seed", v, 0, std::numeric_limits<long>::max(), o.seed, error);
}

bool setFrames(Options& o, std::string_view v, std::string& error)
{
    long n = 0;
    if (!numberIn("--frames", v, 0, std::numeric_limits<long>::max(), n, error)) {
        return false;
    }
    o.frames = n;
    return true;
}

bool setStage(Options& o, std::string_view v, std::string& error)
{
    long n = 0;
    // The limits 1 and 80 are also written out in the --stage help text below; change them
    // together.
    if (!numberIn("--stage", v, 1, 80, n, error)) {
        return false;
    }
    o.stage = int(n);
    return true;
}

bool setRenderer(Options& o, std::string_view v, std::string& error)
{
    // Names match exactly, so "SDL" is refused and the renderer keeps its former value.
    if (v == "auto") {
        o.renderer = RendererKind::Auto;
    } else if (v == "gles") {
        o.renderer = RendererKind::Gles;
    } else if (v == "sdl") {
        o.renderer = RendererKind::Sdl;
    } else {
        error = "--renderer wants auto, gles or sdl, not " + std::string(v);
        return false;
    }
    return true;
}

// The array's length and type are deduced, so a new flag needs only a new FlagEntry here and a
// setter above. The texts repeat by hand what code decides elsewhere: the size limits of
// parseSize, and the fourfold speed of kFastForward in the replay code. The setters that can fail
// also spell their flag's name in the error text, so a renamed flag has to be changed there too.
constexpr std::array kFlags = {
    FlagEntry{"--window", "", "WxH", "window size in pixels (default 480x800)",
              "Each side from 64 to 8192. With --headless, the size of the off-screen frame.",
              setWindow},
    FlagEntry{"--fullscreen", "", "", "start full screen (F11 toggles)", "",
              setSwitch<&Options::fullscreen>},
    FlagEntry{"--data-dir", "", "DIR", "where settings and downloads are kept",
              "Overrides PILO_DATA_DIR and the default folder.", setText<&Options::dataDir>},
    FlagEntry{"--assets", "", "DIR", "the game's assets folder",
              "Overrides PILO_ASSETS; by default the installed folder beside the program.",
              setText<&Options::assetsDir>},
    FlagEntry{"--lang", "", "CODE", "device language: en, ko, ja, zh, ar", "",
              setText<&Options::language>},
    FlagEntry{"--promotion-server", "", "URL", "base address of the promotion service",
              "Overrides PILO_PROMOTION_SERVER; without either no promotion is asked for.",
              setText<&Options::promotionServer>},
    FlagEntry{"--promotion-ca", "", "FILE",
              "trusted certificates (PEM) for an https promotion service",
              "Overrides PILO_PROMOTION_CA_FILE; by default the system's certificate store. "
              "The service's certificate and name are always checked; a file that cannot be "
              "read is said on the log and https requests are then refused.",
              setText<&Options::promotionCa>},
    FlagEntry{"--headless", "", "", "no window: off-screen drawing, no sound, fixed time steps",
              "Needs no display; frames advance by the frame interval, not by the clock.",
              setSwitch<&Options::headless>},
    FlagEntry{"--renderer", "", "auto|gles|sdl",
              "draw with GL ES 2, with SDL's software renderer, or auto (default)",
              "Auto draws a window with GL ES 2 where the machine has a graphics device "
              "(/dev/dri/renderD*) and in software elsewhere, where GL would be a software "
              "rasterizer too, with more memory and threads; headless runs draw with GL ES 2. "
              "Where no GL ES 2 context can be made, SDL's renderer is used with one log line.",
              setRenderer},
    FlagEntry{"--realtime", "", "", "with --headless: pace frames at the real frame interval", "",
              setSwitch<&Options::realtime>},
    FlagEntry{"--fixed-step", "", "", "every frame carries one frame interval, whatever the clock",
              "As --headless does: a window then shows, frame for frame, what a headless run "
              "of the same script draws, and runs as fast as it can draw.",
              setSwitch<&Options::fixedStep>},
    FlagEntry{"--frames", "", "N", "stop after N frames", "", setFrames},
    FlagEntry{"--screenshot", "", "PATH", "write the last frame as PNG", "",
              setText<&Options::screenshot>},
    FlagEntry{"--script", "", "FILE", "scripted input (commands below)",
              "One command a line, run from the first frame on. A headless run ends after the last "
              "command (a closing wait included), or after --frames when that is given.",
              setText<&Options::script>},
    FlagEntry{"--autoplay", "", "", "the computer plays (classic, or --stage N)", "",
              setSwitch<&Options::autoplay>},
    FlagEntry{"--stage", "", "N", "with --autoplay: play action stage N (1-80)", "", setStage},
    FlagEntry{"--record", "", "FILE", "write the first game played to FILE as a replay",
              "Every classic game and action stage is kept in the replays folder anyway; this "
              "names the file of the first one, e.g. with --autoplay.",
              setText<&Options::record>},
    FlagEntry{"--replay", "", "FILE", "play a replay back (P pauses, F fast-forwards)",
              "In a window: P or Space pauses, F runs four times as fast, Escape closes. With "
              "--headless it prints one line (mode, stage, score, lines, level, frames). Either "
              "way the program exits non-zero when the game does not end in the state the file "
              "stored, and refuses a damaged file or an unknown format version without "
              "touching anything.",
              setText<&Options::replay>},
    FlagEntry{"--seed", "", "N", "the first game's blocks come from seed N",
              "Replays store the seed of each game; this picks the first one, so a recording "
              "can be made again with the same blocks. The screens' own random choices (the "
              "menu's balloons) come from it too.",
              setSeed},
    FlagEntry{"--display-rate", "", "HZ", "with --headless: frames stand for this display rate",
              "The game still steps in 1/60 s ticks; each frame carries 1/HZ s (default 60).",
              setDisplayRate},
    FlagEntry{"--overlay", "", "", "show the frame statistics overlay (F3 toggles)",
              "Frames per second, frame time split into update, drawing and present, quads and "
              "draw calls, live nodes, textures and resident memory. Screenshots show it only "
              "with this flag.",
              setSwitch<&Options::overlay>},
    FlagEntry{"--help", "-h", "", "print this help", "", setSwitch<&Options::help>},
    FlagEntry{"--version", "", "", "print the version", "", setSwitch<&Options::version>},
};

// Nothing is bound here; keyNameFor and playKey decide what the keys do, and a change there needs
// its line here. P and Space appear twice because a replay takes the keys for itself and the game
// gets none.
constexpr std::array kKeys = {
    TopicLine{"Left, Right", "move the block (held, they repeat); the play keys can be "
                             "rebound in options"},
    TopicLine{"Down", "soft drop"},
    TopicLine{"Space, Return", "hard drop"},
    TopicLine{"Up, X, Z", "turn"},
    TopicLine{"C, Shift", "hold"},
    TopicLine{"P", "pause, resume"},
    TopicLine{"Escape, Backspace", "pause, resume; back on panels and menus"},
    TopicLine{"Arrows, Return", "move the focus on menus and panels, press it"},
    TopicLine{"F3", "frame statistics overlay on or off"},
    TopicLine{"F11", "full screen on or off"},
    TopicLine{"P, Space, F", "while a replay plays: pause, pause, fast-forward"},
};

// The key names are the ones handleGameKey compares, not SDL's. The last row is no command: it
// says what X and Y mean in the rows above.
constexpr std::array kScript = {
    TopicLine{"wait FRAMES", "let that many frames pass"},
    TopicLine{"tap X Y", "touch and release at a point"},
    TopicLine{"down X Y, move X Y, up X Y", "one phase of a touch"},
    TopicLine{"key NAME, keydown NAME, keyup NAME",
              "a key: left, right, up, down, space, return, escape, backspace, tab, shift, "
              "f3, f11, a letter or digit, pad_a, pad_b, pad_x, pad_y, pad_start, pad_left, "
              "pad_right, pad_up, pad_down"},
    TopicLine{"screenshot PATH", "write the current frame as PNG"},
    TopicLine{"resize W H", "the window (or the headless frame) becomes W x H pixels"},
    TopicLine{"sync NAME", "print \"sync NAME\" and wait for a line on standard input (a "
                           "test that looks at the window from outside)"},
    TopicLine{"X Y", "a point in the 320x480 base units the screens are laid out in"},
};

// For the four PILO_ variables the flag wins, as the details of --data-dir, --assets,
// --promotion-server and --promotion-ca say; keep both texts in step.
constexpr std::array kEnvironment = {
    TopicLine{"PILO_DATA_DIR", "where settings and downloads are kept"},
    TopicLine{"PILO_ASSETS", "the game's assets folder"},
    TopicLine{"PILO_PROMOTION_SERVER", "base address of the promotion service"},
    TopicLine{"PILO_PROMOTION_CA_FILE",
              "trusted certificates (PEM) for an https promotion service"},
    TopicLine{"XDG_DATA_HOME", "the data folder is $XDG_DATA_HOME/pilo when neither is set"},
};

// Fixed text that shows the default places; it does not follow --data-dir or the environment. The
// number of games kept is likewise only told here: saveReplay asks replay::replaysKept for it.
constexpr std::array kFiles = {
    TopicLine{"~/.local/share/pilo/settings.sqlite", "settings and best scores"},
    TopicLine{"~/.local/share/pilo/replays/", "the last 20 games and every new best, as replays"},
    TopicLine{"/usr/share/pilo/assets", "pictures, sounds and stages of an installed game"},
};

} // namespace

// Hands out a view of the static array, with no copy; the four functions below do the same for
// their tables.
std::span<const FlagEntry> flagTable()
{
    return kFlags;
}

std::span<const TopicLine> keyTable()
{
    return kKeys;
}

std::span<const TopicLine> scriptTable()
{
    return kScript;
}

std::span<const TopicLine> environmentTable()
{
    return kEnvironment;
}

std::span<const TopicLine> fileTable()
{
    return kFiles;
}

// Compares the whole name, so "-h" finds --help, but "--window=480x800" finds nothing: a caller
// has to separate the value first.
const FlagEntry* findFlag(std::string_view name)
{
    for (const FlagEntry& f : kFlags) {
        // Flags without an alias hold an empty one. Without the empty test, an empty name would
        // match the first such entry, --window.
        if (f.name == name || (!f.alias.empty() && f.alias == name)) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace pilo::desktop

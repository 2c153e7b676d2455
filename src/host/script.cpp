/*
 * Turns the text of a script into the command list that ScriptRunner plays frame by frame.
 * parseScript goes through the source line by line, cuts off remarks, splits the rest into words
 * and lets the first word decide how the others are checked. Numbers and key names are checked
 * here, so the runner uses them without tests of its own. One bad line discards the commands
 * gathered so far, so no part of a faulty script is handed back.
 */
#include "host/script.h"

#include "formats/decimal_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <sstream>

namespace pilo {
namespace {

// The error text for the key commands in parseScript spells these names out again, so a name added
// here belongs there too.
constexpr std::array kKeyNames = {
    "left",      "right", "up",        "down",     "space",     "escape", "return",
    "backspace", "tab",   "shift",     "f3",       "f11",       "pad_a",  "pad_b",
    "pad_x",     "pad_y", "pad_start", "pad_left", "pad_right", "pad_up", "pad_down"};

std::string lower(std::string s)
{
    // tolower needs a value that fits unsigned char; a plain char holding a non-ASCII byte may be
    // negative.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool toFloat(const std::string& s, float& out)
{
    float v = 0;
    // The range is tested in the negative so that a NaN, which fails both comparisons, is refused
    // as well. On failure out keeps its old value.
    if (!readDecimal(s, v) || !(v > -10000 && v < 10000)) {
        return false;
    }
    out = v;
    return true;
}

} // namespace

bool isKnownKeyName(const std::string& name)
{
    // Letters and digits by themselves.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return true;
    }
    // Listed names must match exactly, so callers lower the case first: "left" is found, "Left" is
    // not.
    return std::find(kKeyNames.begin(), kKeyNames.end(), name) != kKeyNames.end();
}

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& source, std::string& error)
{
    std::vector<ScriptCommand> out;
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    const auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Blank and remark lines count too, so the number in an error is the line's place in the
        // source.
        ++lineNo;
        // A # starts a remark even inside a word: "screenshot a#1.png" leaves the path "a".
        if (const auto hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string t; words >> t;) {
            w.push_back(t);
        }
        if (w.empty()) {
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        const std::string verb = lower(w[0]);
        if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (w.size() != 2) {
                return fail("wait takes a number of frames");
            }
            const char* end = w[1].data() + w[1].size();
            auto [p, ec] = std::from_chars(w[1].data(), end, c.frames);
            // from_chars stops at the first character that doesn't fit, so p must have reached the
            // end: "10x" stops at the x and is refused. A number too big for a long shows up in
            // ec; 0 passes.
            if (ec != std::errc() || p != end || c.frames < 0) {
                return fail("wait takes a number of frames");
            }
        } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            c.kind = verb == "tap"    ? ScriptCommand::Kind::Tap
                     : verb == "down" ? ScriptCommand::Kind::Down
                     : verb == "move" ? ScriptCommand::Kind::Move
                                      : ScriptCommand::Kind::Up;
            if (w.size() != 3 || !toFloat(w[1], c.x) || !toFloat(w[2], c.y)) {
                return fail(verb + " takes X Y in base units");
            }
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            c.kind = verb == "key"       ? ScriptCommand::Kind::Key
                     : verb == "keydown" ? ScriptCommand::Kind::KeyDown
                                         : ScriptCommand::Kind::KeyUp;
            if (w.size() != 2 || !isKnownKeyName(lower(w[1]))) {
                return fail(verb + " takes one key name (left, right, up, down, space, escape, "
                                   "return, backspace, tab, shift, f3, f11, a letter or digit, "
                                   "pad_a, pad_b, pad_x, "
                                   "pad_y, pad_start, pad_left, pad_right, pad_up, pad_down)");
            }
            c.text = lower(w[1]);
        } else if (verb == "screenshot") {
            if (w.size() != 2) {
                return fail("screenshot takes one path");
            }
            c.kind = ScriptCommand::Kind::Screenshot;
            c.text = w[1];
        } else if (verb == "resize") {
            c.kind = ScriptCommand::Kind::Resize;
            // The size must be whole because the runner casts it to int: 640.5 becomes 640, which
            // differs, and is refused.
            if (w.size() != 3 || !toFloat(w[1], c.x) || !toFloat(w[2], c.y) || c.x < 64 ||
                c.y < 64 || c.x > 8192 || c.y > 8192 || c.x != float(int(c.x)) ||
                c.y != float(int(c.y))) {
                return fail("resize takes a width and a height in pixels (64 to 8192)");
            }
        } else if (verb == "sync") {
            if (w.size() != 2) {
                return fail("sync takes one name");
            }
            c.kind = ScriptCommand::Kind::Sync;
            c.text = w[1];
        } else {
            return fail("unknown command '" + w[0] + "'");
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace pilo

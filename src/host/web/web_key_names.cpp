/*
 * Maps browser key events to the game's key names and language tags to language codes, with no
 * state beyond a constant table.
 */
#include "host/web/web_key_names.h"

#include <array>
#include <utility>

namespace pilo::web {
namespace {

// Keys that share a name, such as the two Shift keys, cannot be told apart afterwards.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kByCode{{
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"Space", "space"},
    {"Enter", "return"},
    {"NumpadEnter", "return"},
    {"Escape", "escape"},
    {"Backspace", "backspace"},
    {"Tab", "tab"},
    {"ShiftLeft", "shift"},
    {"ShiftRight", "shift"},
    {"F3", "f3"},
}};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string keyNameForBrowserKey(std::string_view code, std::string_view key)
{
    for (const auto& [c, name] : kByCode) {
        if (code == c) {
            return std::string(name);
        }
    }
    // The keypad's digits and signs are not the number row's.
    if (code.starts_with("Numpad")) {
        return {};
    }
    // The size is in bytes, so names like "F5" and letters outside ASCII fall through to the empty
    // result; "A" typed with Shift gives "a".
    if (key.size() == 1) {
        const char c = lower(key[0]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            return std::string(1, c);
        }
    }
    return {};
}

std::string languageForBrowserTag(std::string_view tag)
{
    // Without a separator the end is npos and the whole tag is taken; "PT_br" gives "PT", then
    // "pt".
    const size_t end = tag.find_first_of("-_");
    std::string_view first = tag.substr(0, end);
    if (first.size() < 2 || first.size() > 3) {
        return "en";
    }
    std::string code;
    for (char c : first) {
        c = lower(c);
        if (c < 'a' || c > 'z') {
            return "en";
        }
        code += c;
    }
    return code;
}

} // namespace pilo::web

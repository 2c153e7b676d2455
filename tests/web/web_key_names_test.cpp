/*
 * Table-driven checks of two lookups: a browser key event's code and key strings to a key name,
 * and a browser language tag to a language code.
 */
#include "host/web/web_key_names.h"

#include <gtest/gtest.h>
#include <string>

namespace pilo::web {
namespace {

TEST(WebKeyNames, BrowserKeysGetTheDesktopsNames)
{
    struct Case {
        const char* code;
        const char* key;
        const char* name;
    };
    // An empty name means the key is not mapped. The typed character decides for letters: KeyE
    // typing "é" gets no name although its code is a letter's, and "C" is lowered to "c".
    for (const Case& c : {
             Case{"ArrowLeft", "ArrowLeft", "left"},
             Case{"ArrowDown", "ArrowDown", "down"},
             Case{"Space", " ", "space"},
             Case{"Enter", "Enter", "return"},
             Case{"NumpadEnter", "Enter", "return"},
             Case{"Escape", "Escape", "escape"},
             Case{"ShiftRight", "Shift", "shift"},
             Case{"F3", "F3", "f3"},
             // Letters follow what the key types (a French layout's A key types q).
             Case{"KeyA", "q", "q"},
             Case{"KeyC", "C", "c"},
             Case{"Digit7", "7", "7"},
             // Unused, or the browser's own.
             Case{"F11", "F11", ""},
             Case{"Numpad4", "4", ""},
             Case{"Semicolon", ";", ""},
             Case{"KeyE", "é", ""},
             Case{"", "", ""},
         }) {
        EXPECT_EQ(keyNameForBrowserKey(c.code, c.key), c.name) << c.code << " " << c.key;
    }
}

TEST(WebKeyNames, LanguageTagsGiveTheirFirstPart)
{
    struct Case {
        const char* tag;
        const char* code;
    };
    // The tag is cut at a hyphen or an underscore and lowered. First parts of two or three letters
    // pass; one letter, seven letters, digits or nothing fall back to "en".
    for (const Case& c : {
             Case{"ko-KR", "ko"},
             Case{"zh-Hant-TW", "zh"},
             Case{"EN", "en"},
             Case{"ja", "ja"},
             Case{"fil-PH", "fil"},
             Case{"de_DE", "de"},
             Case{"", "en"},
             Case{"x", "en"},
             Case{"12-AB", "en"},
             Case{"toolong-XX", "en"},
         }) {
        EXPECT_EQ(languageForBrowserTag(c.tag), c.code) << c.tag;
    }
}

} // namespace
} // namespace pilo::web

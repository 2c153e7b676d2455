#pragma once

#include <string>
#include <string_view>

namespace pilo::web {

// The game's key name ("left", "space", "a", ...) for a browser key event, from its
// `code` (where the key sits) and its `key` (what it types); empty when the game has no
// use for the key. Letters and digits follow what the key types, as on the desktop.
// F11 stays the browser's own (full screen).
std::string keyNameForBrowserKey(std::string_view code, std::string_view key);

// The game's language code for a browser language tag ("ko-KR" is "ko", "zh-Hant-TW"
// is "zh"): its first part in lower case; "en" when that is not two or three letters.
std::string languageForBrowserTag(std::string_view tag);

} // namespace pilo::web

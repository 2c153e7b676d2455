#pragma once

#include "engine/geometry.h"
#include "formats/plist.h"

#include <optional>
#include <span>
#include <string>

namespace pilo {

// Reads the XML form. Null, with one log line naming sourceName and the reason, for
// anything malformed; with `error` given the reason goes there instead of the log.
std::optional<PlistValue> parsePlist(std::span<const uint8_t> bytes, const std::string& sourceName,
                                     std::string* error = nullptr);
std::optional<PlistValue> parsePlist(std::string_view text, const std::string& sourceName,
                                     std::string* error = nullptr);

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}", blanks allowed around the numbers. Malformed or
// non-finite text gives zero values; these never log, callers decide.
Vec2 pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
Rect rectFromString(std::string_view text);
// The same, telling whether the text was well formed.
bool parsePoint(std::string_view text, Vec2& out);
bool parseRect(std::string_view text, Rect& out);

// Text forms the conversions above read back.
std::string pointToString(Vec2 p);
std::string sizeToString(Size s);
std::string rectToString(const Rect& r);

} // namespace pilo

/*
 * Reads property lists from XML and converts points, sizes and rectangles to and from
 * brace-delimited text. Both parsePlist overloads end in readPlistXml, the byte form merely
 * viewing its input as text. The bool parsers report malformed text to the caller, the FromString
 * functions wrap them and turn failure into zeros, and the ToString functions share appendPair.
 */
#include "engine/resources/plist.h"

#include "engine/resources/resource_error.h"

namespace pilo {
namespace {

constexpr const char* kTag = "Plist";

} // namespace

std::optional<PlistValue> parsePlist(std::span<const uint8_t> bytes, const std::string& sourceName,
                                     std::string* error)
{
    return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      sourceName, error);
}

std::optional<PlistValue> parsePlist(std::string_view text, const std::string& sourceName,
                                     std::string* error)
{
    std::string why;
    auto value = readPlistXml(text, why);
    if (!value) {
        reportResourceError(error, kTag, sourceName, "%s", why.c_str());
    }
    return value;
}

bool parsePoint(std::string_view text, Vec2& out)
{
    return readNumberPair(text, out.x, out.y, nullptr);
}

bool parseRect(std::string_view text, Rect& out)
{
    std::string_view s = trimBlanks(text);
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') {
        return false;
    }
    // Dropping the outer braces turns "{{1,2},{3,4}}" into "{1,2},{3,4}"; the first pair read then
    // leaves ",{3,4}" in rest.
    s = s.substr(1, s.size() - 2);
    // Filled locally, so out keeps its old value when either pair fails to read.
    Rect r;
    std::string_view rest;
    if (!readNumberPair(s, r.origin.x, r.origin.y, &rest)) {
        return false;
    }
    rest = trimBlanks(rest);
    if (rest.empty() || rest.front() != ',') {
        return false;
    }
    if (!readNumberPair(rest.substr(1), r.size.width, r.size.height, nullptr)) {
        return false;
    }
    out = r;
    return true;
}

Vec2 pointFromString(std::string_view text)
{
    Vec2 p;
    // A failure yields a fresh zero value instead of p, so nothing half-read can reach the caller.
    return parsePoint(text, p) ? p : Vec2{};
}

Size sizeFromString(std::string_view text)
{
    Vec2 p;
    return parsePoint(text, p) ? Size{p.x, p.y} : Size{};
}

Rect rectFromString(std::string_view text)
{
    Rect r;
    return parseRect(text, r) ? r : Rect{};
}

namespace {

// Appended piece by piece: concatenating temporaries trips a false overlap warning.
void appendPair(std::string& out, float a, float b)
{
    out += '{';
    out += shortestText(a);
    out += ',';
    out += shortestText(b);
    out += '}';
}

} // namespace

std::string pointToString(Vec2 p)
{
    std::string out;
    appendPair(out, p.x, p.y);
    return out;
}

std::string sizeToString(Size s)
{
    std::string out;
    appendPair(out, s.width, s.height);
    return out;
}

std::string rectToString(const Rect& r)
{
    std::string out = "{";
    appendPair(out, r.origin.x, r.origin.y);
    out += ',';
    appendPair(out, r.size.width, r.size.height);
    out += '}';
    return out;
}

} // namespace pilo

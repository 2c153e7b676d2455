/*
 * Turns XML property list text into a tree of PlistValue and back, and converts the values
 * leniently between types. For reading, tinyxml2 parses the text and Reader walks its elements
 * recursively; the first failure stores a message and an empty optional travels up to
 * readPlistXml. Writing walks the tree the same way and appends to one string. Real numbers go
 * through the decimal_text functions in both directions, so the process's locale does not affect
 * them.
 */
#include "formats/plist.h"

#include "formats/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <tinyxml2.h>
#include <type_traits>

namespace pilo {
namespace {

// Sheets and stage files nest three levels deep; anything far deeper is hostile.
constexpr int kMaxDepth = 64;

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Shortest text that reads back to the same number.
template <class T> std::string formatReal(T r)
{
    return writeDecimal(r);
}

// The whole text must be a number once blanks and a leading '+' are gone; the '+' is removed here
// because neither converter below accepts one.
template <class T> bool parseNumber(std::string_view s, T& out)
{
    s = trim(s);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        return readDecimal(s, out);
    } else {
        auto res = std::from_chars(s.data(), s.data() + s.size(), out);
        // "12px" stops after two of its four characters and is refused, as is a number too large
        // for the type. In the first case out already holds 12, so callers must go by the result
        // alone.
        return res.ec == std::errc() && res.ptr == s.data() + s.size();
    }
}

// Text of a scalar element: every text child joined (CDATA sections included).
bool elementText(const tinyxml2::XMLElement* e, std::string& out, std::string& error)
{
    // XML comments are neither text nor elements and are passed over, so text split by one is
    // joined again.
    out.clear();
    for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
        if (const auto* t = n->ToText()) {
            out += t->Value();
        } else if (n->ToElement()) {
            error = std::string("unexpected element inside <") + e->Name() + ">";
            return false;
        }
    }
    return true;
}

// Built in place: going through a temporary trips a false uninitialised-use warning.
template <class T> std::optional<PlistValue> made(T&& v)
{
    return std::optional<PlistValue>(std::in_place, std::forward<T>(v));
}

// Builds values depth first. Once error is set, each level returns at once without changing it, so
// the message describes the innermost failure.
class Reader {
public:
    std::string error;

    std::optional<PlistValue> value(const tinyxml2::XMLElement* e, int depth)
    {
        // The root has depth 0 and each dict or array adds one, so this test bounds the recursion
        // and with it the stack used by a deeply nested document.
        if (depth > kMaxDepth) {
            error = "nesting deeper than " + std::to_string(kMaxDepth);
            return std::nullopt;
        }
        const std::string_view name = e->Name();
        if (name == "dict") {
            return dict(e, depth);
        }
        if (name == "array") {
            PlistValue::Array a;
            for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                auto v = value(c, depth + 1);
                if (!v) {
                    return std::nullopt;
                }
                a.push_back(std::move(*v));
            }
            return made(std::move(a));
        }
        if (name == "true" || name == "false") {
            // Only child elements are refused here; text inside the element is ignored.
            if (e->FirstChildElement()) {
                error = std::string("unexpected element inside <") + e->Name() + ">";
                return std::nullopt;
            }
            return made(name == "true");
        }
        std::string text;
        if (!elementText(e, text, error)) {
            return std::nullopt;
        }
        // Dates and data stay as their plain text, not decoded or trimmed, and writeValue later
        // gives them back as <string>.
        if (name == "string" || name == "date" || name == "data") {
            return made(std::move(text));
        }
        if (name == "integer") {
            int64_t i = 0;
            if (!parseNumber(text, i)) {
                error = "bad <integer> \"" + text.substr(0, 40) + "\" at line " +
                        std::to_string(e->GetLineNum());
                return std::nullopt;
            }
            return made(i);
        }
        if (name == "real") {
            double r = 0;
            if (!parseNumber(text, r)) {
                error = "bad <real> \"" + text.substr(0, 40) + "\" at line " +
                        std::to_string(e->GetLineNum());
                return std::nullopt;
            }
            return made(r);
        }
        error = "unknown element <" + std::string(name.substr(0, 40)) + "> at line " +
                std::to_string(e->GetLineNum());
        return std::nullopt;
    }

private:
    // Children are taken in pairs, a <key> and the element after it. Two keys in a row fail
    // because value() does not know <key> as a value.
    std::optional<PlistValue> dict(const tinyxml2::XMLElement* e, int depth)
    {
        PlistValue::Dict d;
        for (auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::string_view(k->Name()) != "key") {
                error = "<dict> holds <" + std::string(k->Name()).substr(0, 40) +
                        "> where a <key> belongs, at line " + std::to_string(k->GetLineNum());
                return std::nullopt;
            }
            std::string key;
            if (!elementText(k, key, error)) {
                return std::nullopt;
            }
            const auto* v = k->NextSiblingElement();
            if (!v) {
                error = "key \"" + key.substr(0, 40) + "\" has no value";
                return std::nullopt;
            }
            auto parsed = value(v, depth + 1);
            if (!parsed) {
                return std::nullopt;
            }
            // When a key occurs twice, the later value replaces the earlier one.
            d.insert_or_assign(std::move(key), std::move(*parsed));
            // Moves onto the value, so that the loop's own step lands on the next key.
            k = v;
        }
        return made(std::move(d));
    }
};

// Escapes text for element content, where quotes need no escaping. Bytes from 0x80 up pass
// unchanged, which keeps UTF-8 whole; without the unsigned cast they could be negative, compare
// below 0x20 and turn into '?'.
void escapeInto(std::string& out, std::string_view s)
{
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // XML 1.0 cannot carry other control characters at all.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += '?';
            } else {
                out += c;
            }
        }
    }
}

// Each call writes its own indent and ends with a newline, so a container only has to place its
// children one level deeper and pad its closing tag.
void writeValue(std::string& out, const PlistValue& v, int indent)
{
    const std::string pad(size_t(indent), '\t');
    out += pad;
    if (v.isDict()) {
        if (v.dict().empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& [key, child] : v.dict()) {
            out += pad;
            out += "\t<key>";
            escapeInto(out, key);
            out += "</key>\n";
            writeValue(out, child, indent + 1);
        }
        out += pad;
        out += "</dict>\n";
    } else if (v.isArray()) {
        if (v.array().empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const auto& child : v.array()) {
            writeValue(out, child, indent + 1);
        }
        out += pad;
        out += "</array>\n";
    } else if (v.isBool()) {
        out += v.asBool() ? "<true/>\n" : "<false/>\n";
    } else if (v.isInteger()) {
        out += "<integer>" + std::to_string(v.asInt()) + "</integer>\n";
    } else if (v.isReal()) {
        out += "<real>" + formatReal(v.asReal()) + "</real>\n";
    } else {
        out += "<string>";
        escapeInto(out, v.asString());
        out += "</string>\n";
    }
}

} // namespace

// One "{a,b}" group; rest receives what follows the closing brace.
bool readNumberPair(std::string_view text, float& a, float& b, std::string_view* rest)
{
    // For "{1,2},{3,4}" the first '}' is at index 4, so the inner text is "1,2" and the rest is
    // ",{3,4}". a, b and rest are written only on success.
    std::string_view s = trim(text);
    if (s.empty() || s.front() != '{') {
        return false;
    }
    const size_t close = s.find('}');
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view inner = s.substr(1, close - 1);
    const size_t comma = inner.find(',');
    // In a nested "{{1,2},{3,4}}" the first '}' closes the inner group, leaving "{1,2" here; the
    // caller has to take off the outer brace first.
    if (comma == std::string_view::npos || inner.find('{') != std::string_view::npos) {
        return false;
    }
    float x = 0;
    float y = 0;
    // readDecimal accepts "inf" and "nan", so finiteness needs its own test. "{1,2,3}" fails as
    // well, since "2,3" is not a number.
    if (!parseNumber(inner.substr(0, comma), x) || !parseNumber(inner.substr(comma + 1), y) ||
        !std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    const std::string_view after = s.substr(close + 1);
    // A caller that passes rest must judge the remaining text itself; without it, only blanks may
    // follow the brace.
    if (rest) {
        *rest = after;
    } else if (!trim(after).empty()) {
        return false;
    }
    a = x;
    b = y;
    return true;
}

std::string_view trimBlanks(std::string_view s)
{
    return trim(s);
}

// Keeping the value a float matters: 0.1f gives "0.1", whereas widened to double it would need
// many more digits to read back the same.
std::string shortestText(float r)
{
    return formatReal(r);
}

// A value of another type gives a shared empty dict, so callers can loop over the result without
// checking the type first.
const PlistValue::Dict& PlistValue::dict() const
{
    static const Dict empty;
    const auto* d = std::get_if<Dict>(&v_);
    return d ? *d : empty;
}

const PlistValue::Array& PlistValue::array() const
{
    static const Array empty;
    const auto* a = std::get_if<Array>(&v_);
    return a ? *a : empty;
}

// Any other content is discarded and replaced by an empty dict, so call this only where losing it
// is acceptable.
PlistValue::Dict& PlistValue::mutableDict()
{
    if (!isDict()) {
        v_ = Dict{};
    }
    return std::get<Dict>(v_);
}

PlistValue::Array& PlistValue::mutableArray()
{
    if (!isArray()) {
        v_ = Array{};
    }
    return std::get<Array>(v_);
}

// Null means either that this is not a dict or that the key is absent. Otherwise the pointer
// refers into this value and must not outlive it.
const PlistValue* PlistValue::find(const std::string& key) const
{
    const auto* d = std::get_if<Dict>(&v_);
    if (!d) {
        return nullptr;
    }
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

std::string PlistValue::asString() const
{
    if (const auto* s = std::get_if<std::string>(&v_)) {
        return *s;
    }
    if (const auto* i = std::get_if<int64_t>(&v_)) {
        return std::to_string(*i);
    }
    if (const auto* r = std::get_if<double>(&v_)) {
        return formatReal(*r);
    }
    if (const auto* b = std::get_if<bool>(&v_)) {
        return *b ? "true" : "false";
    }
    return {};
}

// Never fails: numbers out of range go to the nearest limit, and NaN, containers and text without
// leading digits give 0.
int64_t PlistValue::asInt() const
{
    if (const auto* i = std::get_if<int64_t>(&v_)) {
        return *i;
    }
    if (const auto* b = std::get_if<bool>(&v_)) {
        return *b ? 1 : 0;
    }
    if (const auto* r = std::get_if<double>(&v_)) {
        if (!(*r == *r)) {
            return 0;
        }
        constexpr double lo = double(std::numeric_limits<int64_t>::min());
        // The largest int64_t is not representable as a double and rounds up to 2^63, which no
        // longer fits; hence >= below, as casting that value would be undefined.
        constexpr double hi = double(std::numeric_limits<int64_t>::max());
        if (*r <= lo) {
            return std::numeric_limits<int64_t>::min();
        }
        if (*r >= hi) {
            return std::numeric_limits<int64_t>::max();
        }
        return int64_t(*r);
    }
    const auto* s = std::get_if<std::string>(&v_);
    if (!s) {
        return 0;
    }
    // Unlike parseNumber, this reads leading digits and ignores what follows: "12px" gives 12 and
    // "3.9" gives 3.
    size_t i = 0;
    while (i < s->size() && ((*s)[i] == ' ' || ((*s)[i] >= '\t' && (*s)[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < s->size() && ((*s)[i] == '+' || (*s)[i] == '-')) {
        negative = (*s)[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that the minimum value fits.
    int64_t value = 0;
    constexpr int64_t minimum = std::numeric_limits<int64_t>::min();
    for (; i < s->size() && (*s)[i] >= '0' && (*s)[i] <= '9'; ++i) {
        const int digit = (*s)[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. With value at
        // -922337203685477580, a digit 8 reaches the minimum exactly and passes, while 9 makes the
        // bound -922337203685477579 and saturates.
        if (value < (minimum + digit) / 10) {
            return negative ? minimum : std::numeric_limits<int64_t>::max();
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    // The minimum has no positive counterpart, so "9223372036854775808" becomes the maximum
    // instead of being negated.
    return value == minimum ? std::numeric_limits<int64_t>::max() : -value;
}

double PlistValue::asReal() const
{
    if (const auto* r = std::get_if<double>(&v_)) {
        return *r;
    }
    if (const auto* s = std::get_if<std::string>(&v_)) {
        double d = 0;
        // Text that is not a number as a whole falls back to its leading integer, so "12px" gives
        // 12.
        return parseNumber(*s, d) ? d : double(asInt());
    }
    return double(asInt());
}

bool PlistValue::asBool() const
{
    if (const auto* b = std::get_if<bool>(&v_)) {
        return *b;
    }
    if (const auto* s = std::get_if<std::string>(&v_)) {
        const std::string_view t = trim(*s);
        // These four spellings are matched exactly. Other text counts by its leading integer, so
        // "1" is true and "no" is false.
        if (t == "true" || t == "TRUE" || t == "yes" || t == "YES") {
            return true;
        }
        return asInt() != 0;
    }
    // Reals are compared directly because asInt() would cut 0.5 to 0 and make it false.
    if (isReal()) {
        return asReal() != 0;
    }
    return asInt() != 0;
}

std::optional<PlistValue> readPlistXml(std::string_view text, std::string& error)
{
    // Blanks at the ends of a string's text are kept; parseNumber trims them for numbers. The
    // document owns its nodes, so the values built below copy their text out of it.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not a readable XML property list: ") + doc.ErrorStr();
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        error = "empty document";
        return std::nullopt;
    }
    // The wrapper is optional: a bare <dict> or other value element is accepted as the root, and
    // depth counts from the value in both cases.
    if (std::string_view(root->Name()) == "plist") {
        const tinyxml2::XMLElement* first = root->FirstChildElement();
        if (!first || first->NextSiblingElement()) {
            error = "<plist> must hold exactly one value";
            return std::nullopt;
        }
        root = first;
    }
    Reader reader;
    auto value = reader.value(root, 0);
    if (!value) {
        error = reader.error;
    }
    return value;
}

std::string writePlistXml(const PlistValue& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

} // namespace pilo

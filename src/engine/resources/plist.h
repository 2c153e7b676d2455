#pragma once

#include "engine/geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace pilo {

// One value of a property list: the dictionaries of sprite sheets and stage files.
class PlistValue {
public:
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default; // an empty dictionary
    PlistValue(Dict d) : v_(std::move(d)) {}
    PlistValue(Array a) : v_(std::move(a)) {}
    PlistValue(std::string s) : v_(std::move(s)) {}
    PlistValue(const char* s) : v_(std::string(s)) {}
    PlistValue(int64_t i) : v_(i) {}
    PlistValue(int i) : v_(int64_t(i)) {}
    PlistValue(double r) : v_(r) {}
    PlistValue(bool b) : v_(b) {}

    bool isDict() const { return std::holds_alternative<Dict>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isInteger() const { return std::holds_alternative<int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }

    // Empty containers when the value is of another kind.
    const Dict& dict() const;
    const Array& array() const;
    Dict& mutableDict();
    Array& mutableArray();

    // The value under key in a dictionary; null when absent or when this is no dictionary.
    const PlistValue* find(const std::string& key) const;

    // Scalars in text form; empty for containers.
    std::string asString() const;
    // Integers as they are; text with the atoi rules (leading blanks, optional sign,
    // digits up to the first other character, 0 without a number), saturated instead of
    // overflowing; reals cut toward zero; booleans 0 or 1.
    int64_t asInt() const;
    double asReal() const;
    // Booleans as they are; numbers are true when not zero; text "true"/"yes" or a
    // non-zero number.
    bool asBool() const;

    bool operator==(const PlistValue&) const = default;

private:
    std::variant<Dict, Array, std::string, int64_t, double, bool> v_;
};

// Reads the XML form. Null, with one log line naming sourceName and the reason, for
// anything malformed; with `error` given the reason goes there instead of the log.
std::optional<PlistValue> parsePlist(std::span<const uint8_t> bytes, const std::string& sourceName,
                                     std::string* error = nullptr);
std::optional<PlistValue> parsePlist(std::string_view text, const std::string& sourceName,
                                     std::string* error = nullptr);

// The XML form of a value, readable by parsePlist.
std::string writePlistXml(const PlistValue& root);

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

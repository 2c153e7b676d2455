#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

// Reads the XML form. Null, with the reason in `error`, for anything malformed.
std::optional<PlistValue> readPlistXml(std::string_view text, std::string& error);

// The XML form of a value, readable by readPlistXml.
std::string writePlistXml(const PlistValue& root);

// One "{a,b}" group of two finite numbers, blanks allowed around them; `rest` receives
// what follows the closing brace, and without it nothing may follow.
bool readNumberPair(std::string_view text, float& a, float& b, std::string_view* rest);

// The text without the blanks around it.
std::string_view trimBlanks(std::string_view s);
// The shortest text that reads back to the same number.
std::string shortestText(float r);

} // namespace pilo

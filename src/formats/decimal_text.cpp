#include "formats/decimal_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#if !defined(__BIONIC__) && !defined(__EMSCRIPTEN__)
#include <clocale>
#include <locale.h>
#endif

// The standard library's floating from_chars is missing from the libc++ that Android's
// NDK and the browser toolchain ship. The C library's conversion is correctly rounded on
// every target; it only needs the text checked first and its locale kept out.
namespace pilo {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view s, std::string_view lowerWord)
{
    if (s.size() != lowerWord.size()) {
        return false;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (lowerAscii(s[i]) != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

enum class Shape { Refused, Finite, FiniteZero, Special };

// The grammar alone; the C library would also take spaces, '+', hexadecimal and more.
Shape shapeOf(std::string_view s)
{
    if (!s.empty() && s.front() == '-') {
        s.remove_prefix(1);
    }
    if (sameWord(s, "inf") || sameWord(s, "infinity") || sameWord(s, "nan")) {
        return Shape::Special;
    }
    if (s.size() > 5 && sameWord(s.substr(0, 4), "nan(") && s.back() == ')') {
        for (char c : s.substr(4, s.size() - 5)) {
            if (!isDigit(c) && !(lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z') && c != '_') {
                return Shape::Refused;
            }
        }
        return Shape::Special;
    }
    size_t i = 0;
    size_t digits = 0;
    bool nonZero = false;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        nonZero = nonZero || s[i] != '0';
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits) {
            nonZero = nonZero || s[i] != '0';
        }
    }
    if (digits == 0) {
        return Shape::Refused;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        const size_t expStart = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        if (i == expStart) {
            return Shape::Refused;
        }
    }
    if (i != s.size()) {
        return Shape::Refused;
    }
    return nonZero ? Shape::Finite : Shape::FiniteZero;
}

#if defined(__BIONIC__) || defined(__EMSCRIPTEN__)
// These C libraries read '.' as the decimal point in every locale.
double convert(const char* s, char** end, double*)
{
    return std::strtod(s, end);
}
float convert(const char* s, char** end, float*)
{
    return std::strtof(s, end);
}
#else
// A host such as a Java VM sets the user's locale, where the decimal point may be ','.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}
double convert(const char* s, char** end, double*)
{
    return strtod_l(s, end, cLocale());
}
float convert(const char* s, char** end, float*)
{
    return strtof_l(s, end, cLocale());
}
#endif

template <class T> bool read(std::string_view text, T& out)
{
    const Shape shape = shapeOf(text);
    if (shape == Shape::Refused) {
        return false;
    }
    const std::string terminated(text);
    char* end = nullptr;
    const T value = convert(terminated.c_str(), &end, static_cast<T*>(nullptr));
    if (end != terminated.c_str() + terminated.size()) {
        return false;
    }
    if (shape == Shape::Finite && (std::isinf(value) || value == 0)) {
        return false;
    }
    out = value;
    return true;
}

// The value rounded to `digits` significant digits: the digits (trailing zeros dropped)
// and the power of ten of the first. printf rounds exactly; only its digits and exponent
// are read, so a locale's decimal point does not matter.
void roundTo(double value, int digits, std::string& mantissa, int& exponent)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    mantissa.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (isDigit(*p)) {
            mantissa += *p;
        }
    }
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (mantissa.size() > 1 && mantissa.back() == '0') {
        mantissa.pop_back();
    }
}

std::string scientific(const std::string& m, int e)
{
    std::string out(1, m[0]);
    if (m.size() > 1) {
        out += '.';
        out.append(m, 1);
    }
    out += e < 0 ? "e-" : "e+";
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) {
        out += '0';
    }
    return out + std::to_string(magnitude);
}

// Fixed notation of the rounded digits; a whole number as long as its digits and more is
// written with its exact digits instead of zeros (as long, and nearer the value).
std::string fixed(double magnitude, const std::string& m, int e)
{
    if (e < 0) {
        return "0." + std::string(size_t(-e - 1), '0') + m;
    }
    const auto whole = size_t(e) + 1;
    if (m.size() <= whole) {
        char buf[320];
        std::snprintf(buf, sizeof buf, "%.0f", magnitude);
        return buf;
    }
    return m.substr(0, whole) + "." + m.substr(whole);
}

template <class T> bool sameBits(T a, T b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

template <class T> std::string write(T value)
{
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) {
        return sign + "nan";
    }
    if (std::isinf(value)) {
        return sign + "inf";
    }
    const T magnitude = std::fabs(value);
    if (magnitude == 0) {
        return sign + "0";
    }
    std::string m;
    int e = 0;
    for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
        roundTo(double(magnitude), digits, m, e);
        T back = 0;
        if (read(scientific(m, e), back) && sameBits(back, magnitude)) {
            break;
        }
    }
    const std::string f = fixed(double(magnitude), m, e), s = scientific(m, e);
    return sign + (f.size() <= s.size() ? f : s);
}

} // namespace

std::string writeDecimal(double value)
{
    return write(value);
}

std::string writeDecimal(float value)
{
    return write(value);
}

bool readDecimal(std::string_view text, double& out)
{
    return read(text, out);
}

bool readDecimal(std::string_view text, float& out)
{
    return read(text, out);
}

} // namespace pilo

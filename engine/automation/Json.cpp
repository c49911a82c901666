/*
 * Turns strings, numbers and booleans into JSON text by appending to a string, so no tree of
 * values is held in between. JsonObject goes through the same appenders: every add writes the
 * separator and name through key(), then one value, and returns the object so that calls chain.
 * Its text stays without the closing brace until str() adds it to a copy, so fields can still
 * follow a call to str(). Floating values take one of two routes, std::to_chars where the library
 * has it, or a search built on printf and strtod.
 */
#include "automation/Json.h"

#include "util/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace engine {

namespace json {

// Text the game writes is UTF-8; bytes that are not (raw bytes echoed by a script) become
// U+FFFD, so every line stays valid JSON for strict readers.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (const std::size_t length = utf8SequenceLength(text, i)) {
                out.append(text.substr(i, length));
                // The loop's own ++i steps over the last byte of the sequence.
                i += length - 1;
            } else {
                // Only this one byte is replaced and the scan resumes at the next, so two stray
                // bytes give two U+FFFD.
                out += "\xef\xbf\xbd";
            }
        }
    }
    out += '"';
}

namespace {

// The parse must be in T's own precision: "1e-01" gives back 0.1f through strtof, but through
// strtod it is a double that differs from 0.1f.
template <class T>
bool readsBackAs(const char* text, T value) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr) == value;
    else
        return std::strtod(text, nullptr) == value;
}

template <class T>
std::string shortestDecimalOf(T value) {
    constexpr int kMostDigits = std::numeric_limits<T>::max_digits10;
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(static_cast<double>(value));
    // The fewest significant digits that read back exactly, from printf's correctly rounded
    // scientific form: "d.ddde+XX".
    char scientific[64];
    // max_digits10 digits (9 for float, 17 for double) always read back, so this holds if no
    // shorter count does.
    int digitCount = kMostDigits;
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, magnitude);
        if (readsBackAs(scientific, static_cast<T>(magnitude))) {
            digitCount = digits;
            break;
        }
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digitCount - 1, magnitude);
    const std::string text = scientific;
    const std::size_t e = text.find('e');
    // With a single digit printf writes no point ("5e-01", e at 1), hence the test; "1.25e+01"
    // gives the digits "125" and the exponent 1.
    std::string digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string());
    const int exponent = std::atoi(text.c_str() + e + 1);

    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        // A whole number: as long as the shortest digits with zeros after them, and nearer,
        // written exactly.
        char whole[400];
        // The largest double has 309 digits before the point, so the buffer holds any value.
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        fixed = whole;
    } else if (exponent < 0) {
        // 0.00125 has the digits "125" and exponent -3, so two zeros go after the point.
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // 12.5 has the digits "125" and exponent 1, so the point goes after two digits.
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    std::string exponential = digits.substr(0, 1);
    if (count > 1)
        exponential += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    exponential += power;
    // 100000 becomes "1e+05" (5 characters against 6), while 10000 ties at 5 and stays fixed.
    const std::string& shortest = exponential.size() < fixed.size() ? exponential : fixed;
    return negative ? "-" + shortest : shortest;
}

} // namespace

std::string shortestDecimal(double value) { return shortestDecimalOf(value); }
std::string shortestDecimal(float value) { return shortestDecimalOf(value); }

template <class T>
void appendFloating(std::string& out, T value) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0) {
        out += '0'; // also for -0
        return;
    }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
#else
    out += shortestDecimal(value);
#endif
}

void appendNumber(std::string& out, double value) { appendFloating(out, value); }
void appendNumber(std::string& out, float value) { appendFloating(out, value); }

void appendNumber(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace json

void JsonObject::key(std::string_view k) {
    if (!first_)
        text_ += ',';
    first_ = false;
    json::appendString(text_, k);
    text_ += ':';
}

JsonObject& JsonObject::add(std::string_view k, std::string_view value) {
    key(k);
    json::appendString(text_, value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, bool value) {
    key(k);
    text_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, std::int64_t value) {
    key(k);
    json::appendNumber(text_, value);
    return *this;
}

// Kept apart from the double overload so that 0.1f is written as 0.1, not with the extra digits it
// has once widened.
JsonObject& JsonObject::add(std::string_view k, float value) {
    key(k);
    json::appendNumber(text_, value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, double value) {
    key(k);
    json::appendNumber(text_, value);
    return *this;
}

// The text goes in unescaped and unchecked, so the caller must pass one complete JSON value.
JsonObject& JsonObject::addRaw(std::string_view k, std::string_view raw) {
    key(k);
    text_ += raw;
    return *this;
}

} // namespace engine

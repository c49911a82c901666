#include "automation/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace json {

void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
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
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

template <class T>
void appendFloating(std::string& out, T value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0) {
        out += '0'; // also for -0
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendNumber(std::string& out, double value) { appendFloating(out, value); }
void appendNumber(std::string& out, float value) { appendFloating(out, value); }

void appendNumber(std::string& out, std::int64_t value) {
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

JsonObject& JsonObject::addRaw(std::string_view k, std::string_view raw) {
    key(k);
    text_ += raw;
    return *this;
}

} // namespace engine

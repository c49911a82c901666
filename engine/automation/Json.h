#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Appends JSON values to a string: strings escaped, floats in their shortest exact form.
namespace json {

void appendString(std::string& out, std::string_view text);
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, float value);
void appendNumber(std::string& out, std::int64_t value);

// The shortest decimal that reads back as exactly this finite, non-zero value, written as
// std::to_chars writes it (fixed or scientific, whichever is shorter; fixed on a tie): the
// trace is the same where the C++ library has no floating-point to_chars (the page's).
std::string shortestDecimal(double value);
std::string shortestDecimal(float value);

} // namespace json

// One JSON object built field by field, in order.
class JsonObject {
public:
    JsonObject() : text_("{") {}

    JsonObject& add(std::string_view key, std::string_view value);
    JsonObject& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    JsonObject& add(std::string_view key, const std::string& value) { return add(key, std::string_view(value)); }
    JsonObject& add(std::string_view key, bool value);
    JsonObject& add(std::string_view key, int value) { return add(key, static_cast<std::int64_t>(value)); }
    JsonObject& add(std::string_view key, unsigned value) { return add(key, static_cast<std::int64_t>(value)); }
    JsonObject& add(std::string_view key, std::int64_t value);
    JsonObject& add(std::string_view key, std::uint64_t value) { return add(key, static_cast<std::int64_t>(value)); }
    JsonObject& add(std::string_view key, float value);
    JsonObject& add(std::string_view key, double value);
    // A value that is already JSON (an array or object).
    JsonObject& addRaw(std::string_view key, std::string_view json);

    std::string str() const { return text_ + "}"; }

private:
    void key(std::string_view key);
    std::string text_;
    bool first_ = true;
};

} // namespace engine

// The trace's numbers where the C++ library has no floating-point to_chars (the web page's)
// are written by json::shortestDecimal; here it is held to std::to_chars, which the native
// trace uses, so that both traces are the same byte for byte.
#include "automation/Json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

template <class T>
std::string byToChars(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// clang-format off
const double kDoubles[] = {
    1, -1, 0.5, 0.1, 1.0 / 60, 7.5, 16.683333333333334, 960, 640, 123456789, 1e15, 1e16, 1e17, 1e21, 1e22,
    123456789012345680, 0.001, 0.0001, 0.00001, 1.5e-7, 2.5e-300, 1.7976931348623157e308, 4.9e-324,
    2.2250738585072014e-308, 9007199254740993.0, 0.30000000000000004, 100, 1000000, 1e7, 12345.678,
};
const float kFloats[] = {
    1, -1, 0.5f, 0.1f, 1.0f / 60, 747, 330.5f, 327.25f, 16777216, 16777218, 1e10f, 3.4028235e38f, 1.17549435e-38f,
    1.4e-45f, 0.001f, 0.0001f, 0.00001f, 1e-7f, 123456.79f, 0.3f, 1e7f, 1e8f, 2e9f, -0.0625f, 45.000004f,
};
// clang-format on

TEST(ShortestDecimal, WritesWhatToCharsWritesForTheHardCases) {
    for (const double value : kDoubles) {
        EXPECT_EQ(engine::json::shortestDecimal(value), byToChars(value)) << value;
        EXPECT_EQ(engine::json::shortestDecimal(-value), byToChars(-value)) << -value;
    }
    for (const float value : kFloats) {
        EXPECT_EQ(engine::json::shortestDecimal(value), byToChars(value)) << value;
        EXPECT_EQ(engine::json::shortestDecimal(-value), byToChars(-value)) << -value;
    }
}

// Every kind of value the trace carries: positions and times (small, a few decimals), scales,
// and random bit patterns over the whole range.
TEST(ShortestDecimal, WritesWhatToCharsWritesForManyValues) {
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> coordinate(-2000, 2000);
    int differences = 0;
    for (int i = 0; i < 20000 && differences < 10; ++i) {
        const double d = coordinate(random);
        const float f = static_cast<float>(d);
        std::uint64_t bits64 = random();
        double anyDouble = 0;
        std::memcpy(&anyDouble, &bits64, sizeof anyDouble);
        const auto bits32 = static_cast<std::uint32_t>(random());
        float anyFloat = 0;
        std::memcpy(&anyFloat, &bits32, sizeof anyFloat);
        for (const double value : {d, std::round(d * 60) / 60, anyDouble})
            if (std::isfinite(value) && value != 0 && engine::json::shortestDecimal(value) != byToChars(value)) {
                ++differences;
                ADD_FAILURE() << "double " << byToChars(value) << " written " << engine::json::shortestDecimal(value);
            }
        for (const float value : {f, std::round(f * 4) / 4, anyFloat})
            if (std::isfinite(value) && value != 0 && engine::json::shortestDecimal(value) != byToChars(value)) {
                ++differences;
                ADD_FAILURE() << "float " << byToChars(value) << " written " << engine::json::shortestDecimal(value);
            }
    }
}

} // namespace

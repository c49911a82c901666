#pragma once

#include <cstdint>

namespace engine {

// A small seeded generator (splitmix64), the same sequence on every machine, so a seeded run
// replays exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : state_(seed) {}
    void seed(std::uint64_t seed) { state_ = seed; }

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in the closed range [low, high] (the bounds in either order), without bias.
    int randomInt(int low, int high) {
        if (low > high) {
            const int t = low;
            low = high;
            high = t;
        }
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t value = next();
        while (value >= limit)
            value = next();
        return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(value % span));
    }

    // A float in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    // A float in [-1, 1).
    float signedUnit() { return unit() * 2.0f - 1.0f; }

private:
    std::uint64_t state_;
};

} // namespace engine

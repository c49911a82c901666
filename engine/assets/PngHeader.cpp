/*
 * Checks that a buffer opens with a PNG signature and an IHDR chunk, then reads the two size words
 * that follow, without judging their values.
 */
#include "assets/PngHeader.h"

#include <algorithm>
#include <array>

namespace engine {

std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(const std::vector<std::uint8_t>& bytes) {
    // The signature, then the first chunk, which must be IHDR: length (4), type (4), width (4),
    // height (4), all big-endian.
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::array<std::uint8_t, 4> kHeaderType{'I', 'H', 'D', 'R'};
    // 24 bytes cover the signature (0-7), length (8-11), type (12-15), width and height (16-23);
    // testing the size first keeps the later reads in bounds.
    if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
        !std::equal(kHeaderType.begin(), kHeaderType.end(), bytes.begin() + 12))
        return std::nullopt;
    auto word = [&](std::size_t at) {
        // Bytes 00 00 02 80 give 2 * 256 + 128 = 640.
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
    };
    return std::make_pair(word(16), word(20));
}

} // namespace engine

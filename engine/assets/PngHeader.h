#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// The width and height a PNG file declares in its header, read without decoding anything; or
// nothing when the bytes do not start like a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(const std::vector<std::uint8_t>& bytes);

} // namespace engine

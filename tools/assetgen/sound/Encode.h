#pragma once

// Writing the synthesised samples in the two formats the game opens.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen::sound {

// 16-bit PCM, mono, 44100 Hz RIFF WAVE.
std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& pcm);

// Mono MP3 at 128 kbit/s (or the rate given; constant) with a LAME info frame, whose encoder delay and
// padding let the decoder (libmpg123, as the game uses) return exactly the samples given.
// For a loop, the encoder is fed the loop with a frame of its own end before it and of its
// own start after it, and the info frame counts those as delay and padding: the encoder sees
// the loop's ends in their real surroundings, so the decoded first and last samples run on
// into each other as in the source instead of carrying the artefacts of a hard edge.
// The decoded file is as loud as the samples given (LAME's own scaling of its input is undone).
// Returns an empty string on success.
std::string encodeMp3(const std::vector<std::int16_t>& pcm, bool loop, std::vector<unsigned char>& out,
                      int kbitPerSecond = 128);

// Decodes an MP3 with the decoder built into libmp3lame; used to check the peak of what a
// player will actually play. Leading encoder delay is not trimmed (it is silence anyway).
std::vector<float> decodeMp3(const std::vector<unsigned char>& mp3);

std::string writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

} // namespace assetgen::sound

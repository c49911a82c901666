#pragma once

// Reads a sound file the way the game hears it: WAV parsed here, MP3 decoded by libmpg123
// with its default settings (the decoder the game's mixer uses, which trims the encoder delay
// and padding recorded in the file).

#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::test {

enum class Container { Unknown, Wav, Mp3 };

struct AudioFile {
    Container container = Container::Unknown;
    int rate = 0;
    int channels = 0;
    int bits = 0;               // WAV only
    std::vector<float> samples; // channels mixed to mono, full scale = 1
    std::string error;          // empty when the file was read

    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// What the first bytes say the file is: "RIFF....WAVE", or an ID3 tag or MPEG audio frame sync.
Container sniff(const std::filesystem::path& path);

AudioFile readAudio(const std::filesystem::path& path);

} // namespace quillmere::test

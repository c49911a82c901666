#include "PageSounds.h"

#include "sound/Encode.h"
#include "sound/Recipe.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

std::uint32_t read32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

unsigned read16(const std::vector<unsigned char>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// The samples of a WAV file as the pipeline writes them (16-bit PCM, mono, 44100 Hz).
std::string readWav(const std::filesystem::path& file, std::vector<std::int16_t>& pcm) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "cannot read " + file.string();
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return file.string() + " is no RIFF WAVE file";
    bool formatSeen = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = read32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body)
            return file.string() + " has a chunk longer than the file";
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || read16(b, body) != 1 || read16(b, body + 2) != 1 || read32(b, body + 4) != 44100 ||
                read16(b, body + 14) != 16)
                return file.string() + " is not 16-bit PCM, mono, 44100 Hz";
            formatSeen = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!formatSeen)
                return file.string() + " has its samples before its format";
            pcm.resize(size / 2);
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(read16(b, body + 2 * i));
            return {};
        }
        at = body + size + (size & 1);
    }
    return file.string() + " holds no samples";
}

} // namespace

std::string encodeForPage(const std::filesystem::path& recipePath, const std::filesystem::path& wav,
                          const std::filesystem::path& target, int kbitPerSecond) {
    std::ifstream file(recipePath);
    if (!file)
        return "cannot read the recipe " + recipePath.string();
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto recipe = sound::parseRecipe(text.str(), error);
    if (!recipe)
        return recipePath.string() + ": " + error;
    std::vector<std::int16_t> pcm;
    error = readWav(wav, pcm);
    if (!error.empty())
        return error;
    std::vector<unsigned char> bytes;
    error = sound::encodeMp3(pcm, recipe->looping(), bytes, kbitPerSecond);
    if (!error.empty())
        return error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    return sound::writeFile(target, bytes);
}

} // namespace assetgen

#include "GameSounds.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace quillmere::test {

const std::vector<GameSound>& gameSounds() {
    // Taps are judged by their peak: a 0.1 s click is too short for a 400 ms meter, and its
    // edge is what the ear takes in. Everything else by its loudest moment: the sparkle a
    // little above the music's, the tool loops level with it.
    static const std::vector<GameSound> sounds{
        {"Sounds/click.mp3", Kind::Tap, -9, -7, -34, -26},
        {"sounds/btnclick.wav", Kind::Tap, -9, -7, -34, -26},
        {"Sounds/sparkle.mp3", Kind::Chime, -14, -3, -19, -17},
        {"Sounds/mainmusic.wav", Kind::Music, -16, -1, -21, -19},
        {"Sounds/mainmenu.mp3", Kind::Music, -16, -1, -21, -19},
        {"Sounds/TruckCleaningSceneMusic.wav", Kind::Music, -16, -1, -21, -19},
        {"Sounds/Rub.mp3", Kind::ToolLoop, -20, -1, -22.5, -19},
        {"Sounds/shower.wav", Kind::ToolLoop, -20, -1, -22.5, -19},
        {"Sounds/spray.wav", Kind::ToolLoop, -20, -1, -22.5, -19},
        {"Sounds/machine.mp3", Kind::ToolLoop, -20, -1, -22.5, -19},
        {"Sounds/air-leak.mp3", Kind::ToolLoop, -20, -1, -22.5, -19},
    };
    return sounds;
}

std::vector<GameSound> gameSoundsOf(std::initializer_list<Kind> kinds) {
    std::vector<GameSound> picked;
    for (const GameSound& s : gameSounds())
        if (std::find(kinds.begin(), kinds.end(), s.kind) != kinds.end())
            picked.push_back(s);
    return picked;
}

bool loops(Kind kind) { return kind == Kind::Music || kind == Kind::ToolLoop; }

const AudioFile& decodedSound(const std::string& path) {
    static std::map<std::string, AudioFile> cache;
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.emplace(path, readAudio(std::filesystem::path(QUILLMERE_ASSET_DIR) / path)).first;
    return found->second;
}

void PrintTo(const GameSound& sound, std::ostream* os) { *os << sound.path; }

std::string gameSoundName(const ::testing::TestParamInfo<GameSound>& param) {
    std::string name = param.param.path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace quillmere::test

#pragma once

// The sound files the game opens, with what each has to be: its kind, and the windows its
// decoded peak and loudness must fall in to keep the balance between them (a tap clearly under
// the sparkle that rewards the child, the tool loops level with the music they play over).

#include "AudioFile.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace quillmere::test {

enum class Kind { Tap, Chime, Music, ToolLoop };

struct GameSound {
    const char* path; // as the game names it
    Kind kind;
    double minPeak, maxPeak;         // decoded, dBFS
    double minLoudness, maxLoudness; // the loudest 400 ms, K-weighted (LUFS-like)
};

const std::vector<GameSound>& gameSounds();
std::vector<GameSound> gameSoundsOf(std::initializer_list<Kind> kinds);
bool loops(Kind kind);

// The file decoded as the game decodes it, read once per run.
const AudioFile& decodedSound(const std::string& path);

// Names a case by its file in test output.
void PrintTo(const GameSound& sound, std::ostream* os);
std::string gameSoundName(const ::testing::TestParamInfo<GameSound>& param);

} // namespace quillmere::test

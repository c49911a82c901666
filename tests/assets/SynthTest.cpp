// The synthesiser's parts on their own: reading recipes, voicing chords, wrapping loops and
// the MP3 info frame that lets a decoder return exactly the samples given.

#include "sound/Synth.h"
#include "AudioFile.h"
#include "sound/Dsp.h"
#include "sound/Encode.h"
#include "sound/Loudness.h"
#include "sound/Recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace snd = assetgen::sound;

namespace {

// One malformed recipe and a fragment that its error message has to contain.
struct BadRecipe {
    const char* what;
    const char* text;
    const char* error; // part of the message
};

// Each text breaks one rule, so the message can only come from that rule. Line numbers in messages
// count from 1. Notes last one beat and bars four unless set otherwise: the misplaced bar line
// comes after three notes, at beat 3, and five notes overrun a loop of one bar.
const BadRecipe kBadRecipes[] = {
    {"no length", "level -20\n[tone]\n", "either a length or a loop"},
    {"length and loop", "length 1\nloop 2\n[tone]\n", "either a length or a loop"},
    {"nothing to play", "length 1\n", "no layer and no part"},
    {"unknown setting", "length 1\nloudness 3\n[tone]\n", "line 2: unknown setting 'loudness'"},
    {"bad number", "length 1\n[tone]\npitch 4x0\n", "line 3: '4x0' is not a number"},
    {"pitch on noise", "length 1\n[noise]\npitch 440\n", "line 3: unknown setting 'pitch'"},
    {"unknown instrument", "length 1\n[part a]\ninstrument tuba\n", "unknown instrument 'tuba'"},
    {"not a note", "length 1\n[part a]\nnotes C4 H4\n", "'H4' is not a note"},
    {"unknown chord", "length 1\n[part a]\nnotes [Cxyz]\n", "unknown chord quality 'xyz'"},
    {"bar line off the bar", "loop 2 bars\n[part a]\nnotes C4 D4 E4 | F4\n", "bar line falls at beat 3"},
    {"part longer than the loop", "loop 1 bars\n[part a]\nnotes C4 D4 E4 F4 G4\n", "longer than the sound"},
    {"tremolo too deep", "length 1\n[tone]\ntremolo 2 1.5\n", "between 0 and 1"},
    {"level too hot", "length 1\nlevel -3\n[tone]\n", "between -40 and -6"},
    {"peak too hot", "length 1\npeak -1\n[tone]\n", "peak must be between -40 and -2"},
    {"level and peak", "length 1\nlevel -20\npeak -8\n[tone]\n", "either a level or a peak"},
    {"drop range upside down", "loop 1\n[drops]\npitch 3000 1000\n", "upside down"},
    {"instrument after notes", "length 4\n[part a]\nnotes C4\ninstrument glock\n", "before the notes"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
[[maybe_unused]] void PrintTo(const BadRecipe& c, std::ostream* os) { *os << c.what; }

class RecipeErrors : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(RecipeErrors, AreReportedWithTheirLine) {
    std::string error;
    // A refused recipe comes back as an empty result with the reason in error. Only a fragment is
    // looked for, so the wording around it may change without breaking the test.
    EXPECT_FALSE(snd::parseRecipe(GetParam().text, error)) << GetParam().what;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << GetParam().what << ": got \"" << error << "\"";
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeErrors, ::testing::ValuesIn(kBadRecipes));

// Nearest MIDI note to a frequency: 440 Hz gives 69, and 261.63 Hz, nine semitones lower, gives
// 60. Rounding absorbs small floating-point errors in the pitch.
int midi(double hz) { return static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440.0))); }

struct Voicing {
    const char* token;
    const char* instrument;
    int octave;
    std::vector<int> expected; // MIDI note numbers, in the order played
};

// A note that names its octave ignores the octave setting: F#5 stays 78 with octave 4. Chord tones
// are folded into the one octave that is set while keeping the chord's order, so G7 in octave 4 is
// G4 B4 D4 F4, or 67, 71, 62, 65, with D and F below the root.
const Voicing kVoicings[] = {
    {"C4", "glock", 4, {60}},
    {"F#5", "glock", 4, {78}},
    {"Bb3", "glock", 4, {58}},
    {"C4+E4+G4", "glock", 4, {60, 64, 67}},
    {"[C]", "pluck", 4, {60, 64, 67}},
    {"[Am]", "pluck", 4, {69, 60, 64}}, // within C4..B4: A4 over C4 and E4
    {"[G7]", "pluck", 4, {67, 71, 62, 65}},
    {"[Fmaj7]", "pluck", 3, {53, 57, 48, 52}},
    {"[Am]", "bass", 2, {45}}, // a bass takes the root
    {"[Bb]", "bass", 2, {46}},
};

[[maybe_unused]] void PrintTo(const Voicing& c, std::ostream* os) { *os << c.token << " on " << c.instrument; }

class ChordVoicing : public ::testing::TestWithParam<Voicing> {};

TEST_P(ChordVoicing, PlaysTheExpectedNotes) {
    const Voicing& v = GetParam();
    const std::string text = std::string("length 1\n[part a]\ninstrument ") + v.instrument + "\noctave " +
                             std::to_string(v.octave) + "\nnotes " + v.token + "\n";
    std::string error;
    const auto recipe = snd::parseRecipe(text, error);
    ASSERT_TRUE(recipe) << error;
    // Notes joined by + and bracketed chords are one note event holding several frequencies, so a
    // single token has to give a single entry.
    ASSERT_EQ(recipe->parts.at(0).notes.size(), 1u);
    std::vector<int> got;
    for (double hz : recipe->parts[0].notes[0].hz)
        got.push_back(midi(hz));
    // Vectors compare element by element, so the right pitches in another order fail too.
    EXPECT_EQ(got, v.expected) << v.token;
}

INSTANTIATE_TEST_SUITE_P(Recipes, ChordVoicing, ::testing::ValuesIn(kVoicings));

TEST(Recipes, HoldsRestsAndBarsCountBeats) {
    std::string error;
    // With half-beat steps, C5 and two holds fill 1.5 beats and the rest ends at 2. E5 takes half
    // a beat there and the hold that opens the second notes line another half, which brings the
    // bar line to beat 3. Two rests lead to the chord at 4, and its four steps end the part at 6.
    const auto recipe = snd::parseRecipe(
        "loop 2 bars\nbar 3\n[part a]\nstep 1/2\nnotes | C5 - - . E5 # comment\nnotes - | . . [C] - - -\n", error);
    ASSERT_TRUE(recipe) << error;
    const auto& notes = recipe->parts[0].notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_DOUBLE_EQ(notes[0].beats, 1.5); // C5 held for three steps
    EXPECT_DOUBLE_EQ(notes[1].beat, 2.0);  // after a rest
    EXPECT_DOUBLE_EQ(notes[1].beats, 1.0); // held across the line break
    EXPECT_DOUBLE_EQ(notes[2].beat, 4.0);
    EXPECT_DOUBLE_EQ(recipe->parts[0].beats, 6.0);
    EXPECT_DOUBLE_EQ(recipe->loop, 3.0); // 2 bars of 3 at 120
}

// A loop must sound exactly like the middle of the same music played over and over: what
// rings past its end is what the previous pass leaves at its start.
TEST(Synth, LoopIsTheSteadyStateOfRepeating) {
    const std::string music =
        "tempo 120\nreverb 0.3 1.0\n"
        "[part tune]\ninstrument musicbox\nstep 1/2\n"
        "notes | E5 G5 C6 - - - A5 G5 | C6 - - - - - - G5 | E5 - C5 - D5 - G4 - | C5 - - - - - - -\n"
        "[part low]\ninstrument bass\noctave 2\nnotes | [C] - [A] - | [F] - [G] - | [C] - [G] - | [C] - - -\n";
    std::string error;
    // Four bars of four beats at tempo 120 last 8 s, so the 24 s one-shot below has room for
    // exactly three passes of the same music.
    auto loop = snd::parseRecipe("loop 4 bars\n" + music, error);
    ASSERT_TRUE(loop) << error;
    auto played = snd::parseRecipe("length 24\nfade 0 0\n" + music + "", error);
    ASSERT_TRUE(played) << error;
    // Set on the parsed recipe, since both versions share the same music text.
    for (auto& part : played->parts)
        part.repeat = 3;
    const auto once = snd::render(*loop);
    const auto thrice = snd::render(*played);
    ASSERT_EQ(once.size(), 8u * snd::kRate);
    double worst = 0, peak = 0;
    for (std::size_t i = 0; i < once.size(); ++i) {
        // The offset picks the second of the three passes: the first has no earlier pass ringing
        // into it, while the second starts under the tail of the first, as a loop's start should.
        worst = std::max(worst, std::abs(once[i] - thrice[i + once.size()]));
        peak = std::max(peak, std::abs(once[i]));
    }
    EXPECT_LT(worst, 1e-4 * peak);
}

struct LoopRecipe {
    const char* what;
    const char* text;
};

// Each of these would jump if simply cut at the loop's length: 97.3 Hz makes about 126.5 cycles in
// 1.3 s, a 3.3 Hz tremolo ends partway through a swing, and a drop that falls late rings on past
// the end.
const LoopRecipe kLoops[] = {
    {"filtered noise", "loop 1\n[noise]\ncolor pink\nfilter bandpass 900 q 2\ntremolo 3.3 0.5\n"},
    {"hum off the loop's grid", "loop 1.3\n[tone]\nwave saw\npitch 97.3\nfilter lowpass 500\nvibrato 2.2 10\n"},
    {"drops", "loop 1\n[drops]\nrate 40\npitch 500 900\nring 0.2\n"},
};

[[maybe_unused]] void PrintTo(const LoopRecipe& c, std::ostream* os) { *os << c.what; }

class LoopWrap : public ::testing::TestWithParam<LoopRecipe> {};

// At the wrap the signal moves no more than it does between any two neighbouring samples.
TEST_P(LoopWrap, IsNoBiggerThanAnyOtherStep) {
    std::string error;
    const auto recipe = snd::parseRecipe(GetParam().text, error);
    ASSERT_TRUE(recipe) << error;
    const auto s = snd::render(*recipe);
    double largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest) << GetParam().what;
    // Silence would pass the check above with zero against zero.
    EXPECT_GT(largest, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Synth, LoopWrap, ::testing::ValuesIn(kLoops));

TEST(Synth, OneShotBeginsAndEndsInSilence) {
    std::string error;
    // A square wave with no attack or release is the hardest case: it would begin and end at full
    // level, so the silence has to come from render itself.
    const auto recipe = snd::parseRecipe("length 0.2\n[tone]\nwave square\npitch 300\nattack 0\nrelease 0\n", error);
    ASSERT_TRUE(recipe) << error;
    const auto s = snd::render(*recipe);
    EXPECT_EQ(s.front(), 0.0);
    EXPECT_NEAR(s.back(), 0.0, 1e-12);
}

TEST(Synth, HitsOnAPitchedInstrumentAreRefused) {
    std::string error;
    const auto recipe = snd::parseRecipe("length 1\n[part a]\ninstrument glock\nnotes x\n", error);
    // The parser accepts a hit on any instrument; it is render that refuses it, by throwing.
    ASSERT_TRUE(recipe) << error;
    EXPECT_THROW(snd::render(*recipe), std::runtime_error);
}

// The MP3 decodes (with libmpg123, as the game) to exactly the samples encoded, loop or not,
// as loud as they were given, and an encoded loop still wraps cleanly.
TEST(Mp3, DecodesToExactlyTheSamplesGiven) {
    // An MPEG-1 Layer III frame holds 1152 samples, so this is 43 frames and 464 samples over. A
    // decoder that ignored the info frame would return padding as well, and the count below would
    // not match.
    const std::size_t n = 50000; // not a whole number of frames
    std::vector<std::int16_t> pcm(n);
    double given = 0;
    for (std::size_t i = 0; i < n; ++i) { // 441 Hz: exactly 500 cycles, so the loop is seamless
        pcm[i] = static_cast<std::int16_t>(8000 * std::sin(snd::kTwoPi * 441.0 * static_cast<double>(i) / 44100.0));
        // Scaled to the -1..1 range of decoded samples, so that the two energy sums can be
        // compared directly.
        given += std::pow(pcm[i] / 32768.0, 2);
    }
    const auto path = std::filesystem::temp_directory_path() / ("quillmere-mp3-" + std::to_string(::getpid()) + ".mp3");
    for (bool loop : {false, true}) {
        std::vector<unsigned char> bytes;
        ASSERT_EQ(snd::encodeMp3(pcm, loop, bytes), "");
        ASSERT_EQ(snd::writeFile(path, bytes), "");
        const auto decoded = quillmere::test::readAudio(path);
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.samples.size(), n) << (loop ? "loop" : "one-shot");
        double heard = 0;
        for (float x : decoded.samples)
            heard += static_cast<double>(x) * x;
        // Both sums cover the same number of samples, so their ratio is the change in level; 0.05
        // dB allows about 1.2% in energy.
        EXPECT_NEAR(10.0 * std::log10(heard / given), 0.0, 0.05) << (loop ? "loop" : "one-shot") << ": level in dB";
        // The size check above does not stop the test, so it is repeated here before the loop
        // indexes up to n.
        if (loop && decoded.samples.size() == n) {
            double largest = 0;
            for (std::size_t i = 1; i < n; ++i)
                largest = std::max(largest, static_cast<double>(std::abs(decoded.samples[i] - decoded.samples[i - 1])));
            EXPECT_LE(std::abs(decoded.samples.front() - decoded.samples.back()), largest);
        }
    }
    std::filesystem::remove(path);
}

// A recipe set by its peak gives a file whose highest decoded sample is there, in either
// format (an MP3's coding moves its peak; the build measures the decoded file and steps).
TEST(SoundBuild, APeakRecipePutsTheHighestSampleThere) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directories.
    const fs::path work = fs::temp_directory_path() / ("quillmere-peak-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "src" / "sounds");
    fs::copy_file(fs::path(QUILLMERE_ASSET_SOURCES) / "palette.txt", work / "src" / "palette.txt");
    const std::string recipe = "length 0.1\npeak -8\n[tone]\npitch 900 > 400 0.03\ndecay 0.06\nrelease 0.02\n"
                               "[noise]\ncolor pink\ndecay 0.02\ngain -12\n";
    for (const char* name : {"tap.wav", "tap.mp3"}) {
        // The recipe's file name without .sound is the name of the output, and its extension picks
        // the format, so one text is built both as WAV and as MP3.
        std::ofstream(work / "src" / "sounds" / (std::string(name) + ".sound")) << recipe;
    }
    // Runs the real asset generator on the temporary tree. The quotes keep paths with spaces
    // whole, and only standard output is discarded, so its error messages still reach the test
    // log.
    const std::string command = std::string("\"") + ASSETGEN + "\" --force --src \"" + (work / "src").string() +
                                "\" --out \"" + (work / "out").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"tap.wav", "tap.mp3"}) {
        const auto decoded = quillmere::test::readAudio(work / "out" / name);
        ASSERT_EQ(decoded.error, "") << name;
        // Measured on the decoded file, not on the synthesiser's output; 0.15 dB is under 2% in
        // amplitude.
        EXPECT_NEAR(snd::peakDb(decoded.samples), -8.0, 0.15) << name;
    }
    fs::remove_all(work);
}

} // namespace

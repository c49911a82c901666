/*
 * Turns the text of a recipe into a checked Recipe, or into an error message naming the line at
 * fault. parseRecipe strips comments, splits each line into words and hands them to a Parser,
 * whose current block decides whether they are read as settings of the whole sound, of a layer or
 * of a part. Helpers at any depth report a problem by throwing Failure, which parseRecipe catches
 * and turns into text. Checks that need the whole recipe, such as whether each part fits the
 * sound's length, wait for finish after the last line.
 */
#include "Recipe.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace assetgen::sound {

namespace {

// Thrown by fail and caught in parseRecipe. It is local to this file and not a std::exception, so
// new entry points that call these helpers must catch it themselves.
struct Failure {
    std::string what;
};

// Marked as never returning, so callers can use an optional or iterator straight after the check
// that calls this.
[[noreturn]] void fail(const std::string& what) { throw Failure{what}; }

double number(const std::string& token) {
    // Accepts plain numbers and fractions ("1/2", "3/4").
    const auto slash = token.find('/');
    // Each side is parsed by the same function, so "3/4" gives 0.75 and "1/" fails on its empty
    // right side.
    if (slash != std::string::npos) {
        const double a = number(token.substr(0, slash));
        const double b = number(token.substr(slash + 1));
        if (b == 0)
            fail("division by zero in '" + token + "'");
        return a / b;
    }
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    // strtod stops quietly at the first odd character, so "12x" is caught by checking that it
    // reached the end. It also accepts "inf" and "nan", which the last test refuses.
    if (token.empty() || end != token.c_str() + token.size() || !std::isfinite(value))
        fail("'" + token + "' is not a number");
    return value;
}

// For values where zero has no meaning. finish relies on this too: it takes a length or loop above
// zero as one that was given.
double positive(const std::string& token) {
    const double value = number(token);
    if (value <= 0)
        fail("'" + token + "' must be greater than zero");
    return value;
}

double nonNegative(const std::string& token) {
    const double value = number(token);
    if (value < 0)
        fail("'" + token + "' must not be negative");
    return value;
}

// Pitch class of a note letter with its accidentals, and how many characters it used.
std::optional<std::pair<int, std::size_t>> pitchClass(const std::string& text) {
    static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.empty() || !letters.count(text[0]))
        return std::nullopt;
    // The result is not folded into 0 to 11: "Cb" gives -1 and "B#" gives 12. noteFrequency needs
    // that, so that Cb4 lands just below C4 and not eleven semitones above it.
    int pc = letters.at(text[0]);
    std::size_t used = 1;
    while (used < text.size() && (text[used] == '#' || text[used] == 'b')) {
        pc += text[used] == '#' ? 1 : -1;
        ++used;
    }
    return std::make_pair(pc, used);
}

// Equal temperament around A4, which is number 69 at 440 Hz. Each 12 steps double the frequency:
// 81 gives 880, and 60 about 261.6.
double midiFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A chord symbol ("C", "Am", "G7", "Fmaj7", "Dsus4") voiced with every tone in the octave
// starting at C of `octave`, so neighbouring chords move by small steps. A bass takes the root.
std::vector<double> chordFrequencies(const std::string& symbol, int octave, bool rootOnly) {
    const auto root = pitchClass(symbol);
    if (!root)
        fail("'" + symbol + "' is not a chord");
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}}, {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}}, {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},   {"add9", {0, 4, 7, 14}}, {"dim", {0, 3, 6}},   {"aug", {0, 4, 8}}};
    // Whatever follows the root is the quality and must match a table entry exactly; an empty rest
    // means a major chord.
    const std::string quality = symbol.substr(root->second);
    const auto found = qualities.find(quality);
    if (found == qualities.end())
        fail("unknown chord quality '" + quality + "' in '" + symbol + "'");
    // Number of the C that starts the octave: 60 for octave 4. "Am" there gives 69, 60 and 64, so
    // the root is not the lowest tone.
    const int base = 12 * (octave + 1);
    std::vector<double> result;
    for (int interval : found->second) {
        // The remainder is taken twice because a root such as Cb is negative: -1 % 12 stays -1 in
        // C++, and adding 12 brings it to 11.
        const int pc = ((root->first + interval) % 12 + 12) % 12;
        // Intervals of an octave or more keep their height: the 14 of "Cadd9" folds to 2 and is
        // lifted to 74 in octave 4, clear of the C at 60.
        result.push_back(midiFrequency(base + pc + (interval >= 12 ? 12 : 0)));
        // Every quality lists interval 0 first, so stopping after one tone leaves the root. A new
        // entry must keep that order.
        if (rootOnly)
            break;
    }
    return result;
}

Instrument instrumentNamed(const std::string& name) {
    static const std::map<std::string, Instrument> names{
        {"musicbox", Instrument::MusicBox}, {"glock", Instrument::Glock},   {"marimba", Instrument::Marimba},
        {"pluck", Instrument::Pluck},       {"bass", Instrument::Bass},     {"pad", Instrument::Pad},
        {"flute", Instrument::Flute},       {"shaker", Instrument::Shaker}, {"kick", Instrument::Kick},
        {"block", Instrument::Block}};
    const auto found = names.find(name);
    if (found == names.end())
        fail("unknown instrument '" + name + "'");
    return found->second;
}

void parseNotes(const std::vector<std::string>& tokens, Part& part, std::vector<double>& barLines) {
    // Starts at 1 to skip the word "notes". The position is kept in part.beats, so a further notes
    // line carries on where the last one ended.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token == "|") {
            // A bar line takes no time. Its beat is only recorded here, and finish checks that it
            // falls on a whole bar.
            barLines.push_back(part.beats);
            continue;
        }
        if (token == ".") {
            part.beats += part.step;
            continue;
        }
        // With a step of 1/2, "C4 - -" is one note of 1.5 beats. After "C4 . -" the note no longer
        // ends at the current position, so nothing grows. The small tolerance allows for rounding
        // when steps such as 1/3 are added up.
        if (token == "-") {
            // Holds whatever came before: a note grows, a rest stays a rest.
            if (!part.notes.empty() && std::abs(part.notes.back().beat + part.notes.back().beats - part.beats) < 1e-9)
                part.notes.back().beats += part.step;
            part.beats += part.step;
            continue;
        }
        Note note;
        note.beat = part.beats;
        note.beats = part.step;
        if (token == "x" || token == "X") {
            // A plain hit has no frequency, so hz stays empty; the capital is an accent at 1.3
            // times the velocity.
            note.velocity = token == "X" ? 1.3 : 1.0;
        } else if (token.size() > 2 && token.front() == '[' && token.back() == ']') {
            // The octave and instrument are used at this moment and not stored with the note,
            // which is why part refuses to change them once notes exist. The length test above
            // rules out an empty "[]".
            note.hz =
                chordFrequencies(token.substr(1, token.size() - 2), part.octave, part.instrument == Instrument::Bass);
        } else {
            // "C4+E4+G4" becomes a single note with three frequencies. An empty name, as in
            // "C4++E4", is refused by noteFrequency.
            std::stringstream chord(token);
            std::string name;
            while (std::getline(chord, name, '+')) {
                const auto hz = noteFrequency(name);
                if (!hz)
                    fail("'" + name + "' is not a note (write C4, F#5, Bb3, x, ., - or [Am])");
                note.hz.push_back(*hz);
            }
        }
        part.notes.push_back(note);
        part.beats += part.step;
    }
}

// Carries what is known so far from line to line. It starts in the Sound block, and a header can
// only move it to a layer or part, so settings for the whole sound must come before the first
// header. Layers and parts are appended when their header is read, so the last element is the one
// being filled.
struct Parser {
    Recipe recipe;
    // A loop length in bars, held back until finish because the tempo and bar settings may follow
    // it.
    double loopBars = 0;
    // Tells a level written in the recipe from one that was not, so that finish rejects a peak
    // only when both were given.
    bool levelGiven = false;
    enum class Block { Sound, Layer, Part } block = Block::Sound;
    // Entry i belongs to recipe.parts[i]; header appends to both lists together, and they must
    // stay the same length.
    std::vector<std::vector<double>> barLines; // per part

    void header(const std::vector<std::string>& t, int line) {
        const std::string& name = t[0];
        if (name == "[tone]" || name == "[noise]" || name == "[drops]") {
            if (t.size() != 1)
                fail("a " + name + " block header takes nothing after it");
            Layer layer;
            layer.line = line;
            layer.kind = name == "[tone]" ? LayerKind::Tone : name == "[noise]" ? LayerKind::Noise : LayerKind::Drops;
            recipe.layers.push_back(layer);
            block = Block::Layer;
        } else if (name == "[part") {
            // "[part lead]" arrives as the two words "[part" and "lead]", so a name cannot contain
            // spaces. The closing bracket is cut off below.
            if (t.size() != 2 || t[1].back() != ']')
                fail("write a part header as [part NAME]");
            Part part;
            part.line = line;
            part.name = t[1].substr(0, t[1].size() - 1);
            recipe.parts.push_back(part);
            barLines.emplace_back();
            block = Block::Part;
        } else {
            fail("unknown block " + name);
        }
    }

    void sound(const std::vector<std::string>& t) {
        const std::string& key = t[0];
        auto args = [&](std::size_t n) {
            if (t.size() != n + 1)
                fail("'" + key + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
        };
        if (key == "length") {
            args(1);
            recipe.length = positive(t[1]);
        } else if (key == "loop") {
            // "loop 4 bars" counts bars and "loop 2.5" counts seconds. Three words with any other
            // unit reach args and fail there.
            if (t.size() == 3 && t[2] == "bars") {
                loopBars = positive(t[1]);
            } else {
                args(1);
                recipe.loop = positive(t[1]);
            }
        } else if (key == "tempo") {
            args(1);
            recipe.tempo = positive(t[1]);
        } else if (key == "bar") {
            args(1);
            recipe.bar = static_cast<int>(positive(t[1]));
        } else if (key == "level") {
            args(1);
            recipe.level = number(t[1]);
            if (recipe.level > -6 || recipe.level < -40)
                fail("level must be between -40 and -6");
            levelGiven = true;
        } else if (key == "peak") {
            args(1);
            recipe.peak = number(t[1]);
            // The upper limit also keeps an accepted peak below zero, which is how finish
            // recognises that one was given.
            if (recipe.peak > -2 || recipe.peak < -40)
                fail("peak must be between -40 and -2");
        } else if (key == "reverb") {
            args(2);
            recipe.reverbMix = nonNegative(t[1]);
            recipe.reverbTime = positive(t[2]);
        } else if (key == "fade") {
            args(2);
            recipe.fadeIn = nonNegative(t[1]);
            recipe.fadeOut = nonNegative(t[2]);
        } else if (key == "seed") {
            args(1);
            recipe.seed = static_cast<std::uint32_t>(nonNegative(t[1]));
        } else {
            fail("unknown setting '" + key + "'");
        }
    }

    // Reads the words after the required type and frequency as optional clauses in any order.
    // "filter lowpass 800 q 2 > 200 0.5" starts at 800 Hz and sweeps to 200 over half a second.
    Filter filter(const std::vector<std::string>& t) {
        if (t.size() < 3)
            fail("write a filter as: filter lowpass|highpass|bandpass HZ [q Q] [> HZ SECONDS] [follow OCTAVES]");
        Filter f;
        if (t[1] == "lowpass")
            f.type = FilterType::Lowpass;
        else if (t[1] == "highpass")
            f.type = FilterType::Highpass;
        else if (t[1] == "bandpass")
            f.type = FilterType::Bandpass;
        else
            fail("unknown filter '" + t[1] + "'");
        f.hz = positive(t[2]);
        for (std::size_t i = 3; i < t.size(); ++i) {
            // Each branch checks that its values are still there before it moves i past them; a
            // clause cut short ends in the error below instead of reading beyond the words.
            if (t[i] == "q" && i + 1 < t.size()) {
                f.q = positive(t[++i]);
            } else if (t[i] == ">" && i + 2 < t.size()) {
                f.toHz = positive(t[++i]);
                f.sweep = positive(t[++i]);
            } else if (t[i] == "follow" && i + 1 < t.size()) {
                f.follow = number(t[++i]);
            } else {
                fail("unexpected '" + t[i] + "' in filter");
            }
        }
        return f;
    }

    // Applies one setting to the newest layer. Several keys are tied to the layer's kind, so
    // "wave" inside a noise block falls through to the unknown-setting error.
    void layer(const std::vector<std::string>& t) {
        Layer& l = recipe.layers.back();
        const std::string& key = t[0];
        auto args = [&](std::size_t n) {
            if (t.size() != n + 1)
                fail("'" + key + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
        };
        if (key == "gain") {
            args(1);
            l.gainDb = number(t[1]);
        } else if (key == "at") {
            args(1);
            l.at = nonNegative(t[1]);
        } else if (key == "for") {
            args(1);
            l.duration = positive(t[1]);
        } else if (key == "attack") {
            args(1);
            l.attack = nonNegative(t[1]);
        } else if (key == "decay") {
            args(1);
            l.decay = positive(t[1]);
        } else if (key == "release") {
            args(1);
            l.release = nonNegative(t[1]);
        } else if (key == "tremolo") {
            args(2);
            l.tremoloRate = positive(t[1]);
            l.tremoloDepth = nonNegative(t[2]);
            if (l.tremoloDepth > 1)
                fail("tremolo depth is between 0 and 1");
        } else if (key == "filter") {
            // Filters add up in the order written, and partials do too; most other settings
            // replace the earlier value when repeated.
            l.filters.push_back(filter(t));
        } else if (key == "wave" && l.kind == LayerKind::Tone) {
            args(1);
            static const std::map<std::string, Wave> waves{
                {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square}, {"saw", Wave::Saw}};
            if (!waves.count(t[1]))
                fail("unknown wave '" + t[1] + "'");
            l.wave = waves.at(t[1]);
        } else if (key == "pitch" && l.kind == LayerKind::Tone) {
            if (t.size() == 2) {
                l.pitch = positive(t[1]);
            } else if (t.size() == 5 && t[2] == ">") {
                // "pitch 880 > 440 0.2" starts at 880 Hz and glides to 440 in 0.2 seconds.
                l.pitch = positive(t[1]);
                l.pitchTo = positive(t[3]);
                l.glide = positive(t[4]);
            } else {
                fail("write pitch as: pitch HZ  or  pitch HZ > HZ SECONDS");
            }
        } else if (key == "pitch" && l.kind == LayerKind::Drops) {
            // For drops the two values are a range and not a glide. Whether the low one really is
            // the lower is checked in finish.
            args(2);
            l.low = positive(t[1]);
            l.high = positive(t[2]);
        } else if (key == "vibrato" && l.kind == LayerKind::Tone) {
            args(2);
            l.vibratoRate = positive(t[1]);
            l.vibratoCents = nonNegative(t[2]);
        } else if (key == "partials" && l.kind == LayerKind::Tone) {
            for (std::size_t i = 1; i < t.size(); ++i) {
                const auto colon = t[i].find(':');
                if (colon == std::string::npos)
                    fail("write partials as RATIO:AMPLITUDE, e.g. 2.76:0.3");
                // "2.76:0.3" is a partial at 2.76 times the pitch with amplitude 0.3. A side left
                // empty fails as not being a number.
                l.partials.push_back({positive(t[i].substr(0, colon)), nonNegative(t[i].substr(colon + 1))});
            }
        } else if (key == "color" && l.kind == LayerKind::Noise) {
            args(1);
            static const std::map<std::string, NoiseColor> colors{
                {"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}};
            if (!colors.count(t[1]))
                fail("unknown noise color '" + t[1] + "'");
            l.color = colors.at(t[1]);
        } else if (key == "rate" && l.kind == LayerKind::Drops) {
            args(1);
            l.rate = positive(t[1]);
        } else if (key == "ring" && l.kind == LayerKind::Drops) {
            args(1);
            l.ring = positive(t[1]);
        } else {
            fail("unknown setting '" + key + "' in this block");
        }
    }

    void part(const std::vector<std::string>& t) {
        Part& p = recipe.parts.back();
        const std::string& key = t[0];
        auto args = [&](std::size_t n) {
            if (t.size() != n + 1)
                fail("'" + key + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
        };
        auto beforeNotes = [&]() {
            // The beats test catches a notes line made only of rests, which adds no note but has
            // already moved the position.
            if (!p.notes.empty() || p.beats > 0)
                fail("'" + key + "' must come before the notes");
        };
        if (key == "instrument") {
            args(1);
            beforeNotes();
            p.instrument = instrumentNamed(t[1]);
        } else if (key == "step") {
            args(1);
            // May change between notes lines, since each note stores its own length when it is
            // read; later lines then run at the new step.
            p.step = positive(t[1]);
        } else if (key == "gain") {
            args(1);
            p.gainDb = number(t[1]);
        } else if (key == "at") {
            args(1);
            p.at = nonNegative(t[1]);
        } else if (key == "octave") {
            args(1);
            beforeNotes();
            p.octave = static_cast<int>(number(t[1]));
        } else if (key == "strum") {
            args(1);
            p.strum = nonNegative(t[1]);
        } else if (key == "repeat") {
            args(1);
            p.repeat = static_cast<int>(positive(t[1]));
        } else if (key == "notes") {
            parseNotes(t, p, barLines.back());
        } else {
            fail("unknown setting '" + key + "' in a part");
        }
    }

    void line(const std::vector<std::string>& t, int number) {
        // Only the first word is looked at, so a chord such as [Am] within a notes line is not
        // taken for a header. The caller passes at least one word, and words are never empty.
        if (t[0].front() == '[')
            header(t, number);
        else if (block == Block::Sound)
            sound(t);
        else if (block == Block::Layer)
            layer(t);
        else
            part(t);
    }

    void finish() {
        // Must run before the checks below, which look only at recipe.loop. Four bars of 4 beats
        // at half a second each make 4 * 4 * 0.5 = 8 seconds.
        if (loopBars > 0)
            recipe.loop = loopBars * recipe.bar * recipe.beatSeconds();
        // The two tests being equal means that both or neither were given, and one comparison
        // rejects both cases.
        if ((recipe.length > 0) == (recipe.loop > 0))
            fail("give the sound either a length or a loop");
        if (recipe.layers.empty() && recipe.parts.empty())
            fail("the sound has no layer and no part");
        if (levelGiven && recipe.peak < 0)
            fail("give the sound either a level or a peak");
        const double total = recipe.seconds();
        for (const Layer& l : recipe.layers) {
            // Only the start of a layer is tested; how long it lasts is not compared with the end
            // here.
            if (l.at >= total)
                fail("a layer starting at line " + std::to_string(l.line) + " begins after the end");
            if (l.kind == LayerKind::Drops && l.low > l.high)
                fail("drop pitch range at line " + std::to_string(l.line) + " is upside down");
        }
        for (std::size_t i = 0; i < recipe.parts.size(); ++i) {
            const Part& p = recipe.parts[i];
            for (double beat : barLines[i]) {
                // With 4 beats to a bar, a line at beat 8 is bar 2 and passes, while one at 7.5
                // gives 1.875 and fails. The tolerance absorbs rounding from fractional steps.
                const double bars = beat / recipe.bar;
                if (std::abs(bars - std::round(bars)) > 1e-9)
                    fail("part '" + p.name + "': a bar line falls at beat " + std::to_string(beat) +
                         ", not on a whole bar of " + std::to_string(recipe.bar) + " beats");
            }
            // A part's start is counted in beats, unlike a layer's, which is in seconds. Starting
            // at beat 1 with 16 beats played twice ends at beat 33, or 16.5 seconds with
            // half-second beats.
            const double end = (p.at + p.beats * p.repeat) * recipe.beatSeconds();
            if (end > total + 1e-9)
                fail("part '" + p.name + "' lasts " + std::to_string(end) + " s, longer than the sound's " +
                     std::to_string(total) + " s");
        }
    }
};

} // namespace

std::optional<double> noteFrequency(const std::string& name) {
    const auto pc = pitchClass(name);
    // A bare pitch such as "C" is refused, because the octave is required.
    if (!pc || pc->second >= name.size())
        return std::nullopt;
    const std::string octave = name.substr(pc->second);
    // Exactly one digit is accepted, so octaves run from 0 to 9 and "C10" or "C-1" is not a note.
    if (octave.size() != 1 || octave[0] < '0' || octave[0] > '9')
        return std::nullopt;
    // "A4" gives 12 * 5 + 9 = 69, hence 440 Hz, and "F#5" gives 12 * 6 + 6 = 78.
    return midiFrequency(12 * (octave[0] - '0' + 1) + pc->first);
}

// Stops at the first problem, fills error and returns nothing. On success error is left untouched,
// so callers should test the returned optional.
std::optional<Recipe> parseRecipe(const std::string& text, std::string& error) {
    Parser parser;
    std::istringstream input(text);
    std::string raw;
    int number = 0;
    try {
        while (std::getline(input, raw)) {
            ++number;
            // '#' starts a comment at the start of a word; inside one it is a sharp (F#5).
            std::size_t hash = 0;
            // In "notes F#5 # lead" the first sign follows a letter and is stepped over; the
            // second follows a space and cuts the line. Testing hash > 0 first keeps the look at
            // the previous character within the string, and with no match substr keeps the whole
            // line.
            while ((hash = raw.find('#', hash)) != std::string::npos && hash > 0 &&
                   !std::isspace(static_cast<unsigned char>(raw[hash - 1])))
                ++hash;
            std::istringstream words(raw.substr(0, hash));
            std::vector<std::string> tokens;
            for (std::string w; words >> w;)
                tokens.push_back(w);
            if (!tokens.empty())
                parser.line(tokens, number);
        }
        // Zero marks that no single line is at fault, so messages from finish are given without a
        // line prefix.
        number = 0;
        parser.finish();
    } catch (const Failure& failure) {
        error = number ? "line " + std::to_string(number) + ": " + failure.what : failure.what;
        return std::nullopt;
    }
    return parser.recipe;
}

} // namespace assetgen::sound

/*
 * Turns the window settings into key and value lines and back, on top of the file's whole read and
 * safe replacement. Loading starts from the defaults and overwrites only what the text gives in a
 * usable form, so some usable settings always come back. Trouble is reported in a note beside
 * them. The keys and the yes/no words in format and parse must stay the same, or saved settings
 * are lost at the next load.
 */
#include "WindowSettings.h"

#include <charconv>
#include <map>

namespace desktop {

namespace {

constexpr int kMostCoordinate = 1 << 20;

// Reads the settings one key at a time, collecting the names of those it could not use.
class SettingsReader {
public:
    explicit SettingsReader(const std::map<std::string, std::string>& values) : values_(values) {}

    void whole(const char* key, int low, int high, int& out) {
        const auto found = values_.find(key);
        if (found == values_.end())
            return;
        const std::string& text = found->second;
        int n = 0;
        // The whole text must be the number: "800px" yields 800 but stops at the p and is refused.
        // A number too big for int is refused by the result code.
        const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (result != std::errc() || end != text.data() + text.size() || n < low || n > high)
            return reject(key);
        out = n;
    }
    void whole(const char* key, int low, int high, std::optional<int>& out) {
        if (!values_.count(key))
            return;
        // Starts just below the range, a value the other overload never stores. If n is still
        // there afterwards, the text was refused and out stays as it was.
        int n = low - 1;
        whole(key, low, high, n);
        if (n >= low)
            out = n;
    }
    void flag(const char* key, bool& out) {
        const auto found = values_.find(key);
        if (found == values_.end())
            return;
        if (found->second == "yes" || found->second == "no")
            out = found->second == "yes";
        else
            reject(key);
    }
    const std::string& rejected() const { return rejected_; }

private:
    void reject(const char* key) { rejected_ += (rejected_.empty() ? "" : ", ") + std::string(key); }

    // Held by reference, so the map must outlive the reader.
    const std::map<std::string, std::string>& values_;
    std::string rejected_;
};

const char* yesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

WindowSettings WindowSettingsFile::load(std::string& note) const {
    std::string text;
    std::string error;
    switch (file_.read(text, error)) {
    case SavedFile::Read::Missing:
        // No file yet is the normal first run, so note is left alone.
        return {};
    case SavedFile::Read::Failed:
        note = error + ": the window opens as at first";
        return {};
    case SavedFile::Read::Ok:
        break;
    }
    std::string problem;
    WindowSettings settings = parse(text, problem);
    if (!problem.empty())
        note = "the window settings in " + path().string() + ": " + problem;
    return settings;
}

bool WindowSettingsFile::save(const WindowSettings& settings, std::string& error) const {
    return file_.write(format(settings), error);
}

WindowSettings WindowSettingsFile::parse(const std::string& text, std::string& note) {
    WindowSettings settings;
    std::string error;
    const auto values = parseKeyValues(text, error);
    // A line without a value or a repeated key costs all the settings, while a bad value further
    // down costs only its own key.
    if (!values) {
        note = error + "; the window opens as at first";
        return settings;
    }
    using platform::WindowPlacement;
    WindowPlacement& p = settings.placement;
    SettingsReader reader(*values);
    reader.whole("x", -kMostCoordinate, kMostCoordinate, p.x);
    reader.whole("y", -kMostCoordinate, kMostCoordinate, p.y);
    reader.whole("width", WindowPlacement::kLeastWidth, WindowPlacement::kMostSide, p.width);
    reader.whole("height", WindowPlacement::kLeastHeight, WindowPlacement::kMostSide, p.height);
    reader.flag("fullscreen", p.fullscreen);
    reader.flag("maximized", p.maximized);
    reader.flag("muted", settings.muted);
    // A position is a pair: half of one says nothing about where the window was.
    if (p.x.has_value() != p.y.has_value()) {
        // With "x 40" and "y far" only x was taken, so it is dropped again; the note still names y
        // alone.
        p.x.reset();
        p.y.reset();
    }
    if (!reader.rejected().empty())
        note = "cannot use " + reader.rejected() + "; kept as at first";
    return settings;
}

std::string WindowSettingsFile::format(const WindowSettings& settings) {
    const platform::WindowPlacement& p = settings.placement;
    std::string text = "# Quillmere: the window as it was left (size and place when not fullscreen)\n";
    // Without a position both lines are left out, and parse then reads it back as empty.
    if (p.x && p.y)
        text += "x " + std::to_string(*p.x) + "\ny " + std::to_string(*p.y) + "\n";
    text += "width " + std::to_string(p.width) + "\nheight " + std::to_string(p.height) + "\n";
    text += std::string("fullscreen ") + yesNo(p.fullscreen) + "\nmaximized " + yesNo(p.maximized) + "\n";
    text += std::string("muted ") + yesNo(settings.muted) + "\n";
    return text;
}

} // namespace desktop

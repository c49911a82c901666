#pragma once

#include <functional>
#include <optional>
#include <string>

namespace desktop {

// Where a small text of the player's is kept between runs: a file on the desktop, the browser's
// local storage in a page.
class KeptText {
public:
    enum class Read { Ok, Missing, Failed };

    virtual ~KeptText() = default;
    // The whole text; Failed with the reason when it is there but cannot be had.
    virtual Read read(std::string& text, std::string& error) const = 0;
    // Replaces the text whole: afterwards the old text or the new one is kept, never a mixture.
    virtual bool write(const std::string& text, std::string& error) const = 0;
    // What change makes of the text kept now (nothing when there is none or it cannot be had)
    // replaces it; when change gives nothing, the text stays as it is. Where another program
    // may change the same text meanwhile, the two changes do not interleave.
    using Change = std::function<std::optional<std::string>(const std::optional<std::string>& now)>;
    virtual bool update(const Change& change, std::string& error) const {
        std::string text;
        std::string unused;
        const std::optional<std::string> next =
            change(read(text, unused) == Read::Ok ? std::optional(text) : std::nullopt);
        return !next || write(*next, error);
    }
    // Where it is kept, for the lines that talk about it.
    virtual std::string where() const = 0;
};

} // namespace desktop

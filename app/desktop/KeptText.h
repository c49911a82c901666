#pragma once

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
    // Where it is kept, for the lines that talk about it.
    virtual std::string where() const = 0;
};

} // namespace desktop

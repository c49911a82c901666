#pragma once

#include "director/Director.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// The page's pointer and key events turned into the game's input in design points. The mouse
// is touch 0; each finger keeps an id of its own (the lowest free from 1) from its touch down to
// its lift; Escape, Backspace and the browser's back button are the back key (6), released.
class PageInput {
public:
    enum class Phase { Down, Move, Up, Cancel };
    using Events = std::vector<engine::InputEvent>;

    static constexpr int kBackKey = 6;
    // Other keys reach the game as this code, which it ignores.
    static constexpr int kOtherKey = 0;

    explicit PageInput(engine::Size design) : design_(design) {}

    // The canvas's size on the page in CSS pixels; positions are given from its top-left corner.
    void setCanvasSize(float width, float height);

    // A finger by the browser's identifier.
    void finger(Phase phase, long identifier, float x, float y, Events& out);
    // The mouse's main button: a move with the button up is nothing to the game.
    void mouse(Phase phase, float x, float y, Events& out);
    // A key let go, by its name ("Escape").
    void keyReleased(const std::string& key, Events& out) const;
    static bool isBackKey(const std::string& key) { return key == "Escape" || key == "Backspace"; }
    void browserBack(Events& out) const;
    // Every finger and the mouse held down are cancelled where they were (the page was hidden
    // in the middle of a drag: the lift will never come).
    void cancelAll(Events& out);

    std::size_t fingersDown() const { return fingers_.size(); }

private:
    struct Held {
        int id;
        engine::Vec2 at;
    };
    engine::Vec2 toDesign(float x, float y) const;
    int freeId() const;

    engine::Size design_;
    float width_ = 1;
    float height_ = 1;
    std::map<long, Held> fingers_;
    bool mouseDown_ = false;
    engine::Vec2 mouseAt_{};
};

} // namespace platform

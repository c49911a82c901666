#pragma once

#include <deque>
#include <optional>
#include <string>

// The story played on its own, from the title screen through every level the game has, by the
// same touches a child would make: each level's button tapped where the level map shows it,
// then the touches of the level's walkthrough. The lines are made as the story goes, so a
// button is found on the level map that is running at that moment.
class Autoplay {
public:
    // The next script line, or nothing when the story is over.
    std::optional<std::string> nextLine();

private:
    enum class Stage { Title, NextLevel, TapButton, Entering, Done };
    void planNextLevel();
    void tapButton();
    void waitForEntry();
    // One frame more while waiting for a scene, up to a limit; false when the limit is reached.
    bool waitAFrame();

    std::deque<std::string> lines_;
    Stage stage_ = Stage::Title;
    int level_ = 0;
    int framesWaited_ = 0;
};

// The touches of a walkthrough script, without its comments, screenshots and dumps.
std::string walkthroughTouches(const std::string& walkthrough);

#pragma once

#include "Finishers.h"
#include "util/Random.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// A careless child at the screen: a seeded stream of random events (taps, drags and held
// fingers with several ids, cancelled touches, quick repeated taps, touches off the screen,
// the back key, leaving and coming back, the host's advert answer flipped), then a finisher
// that plays the running level to its end through touches only. The lines are made as the run
// goes, so both see the scene as it is.
class Monkey {
public:
    Monkey(long events, std::uint64_t seed);

    // The next script line, or nothing when the run is over.
    std::optional<std::string> nextLine();

    // Where yes in the host's "Leave the game?" ends the run (a window): whether it is asked
    // now. The careless child then answers it with the back key, so that the run goes on to
    // its finish.
    void setLeaveAsked(std::function<bool()> asked) { leaveAsked_ = std::move(asked); }

    // Whether the finisher brought the game back to the level map with the level's next one
    // open (or, from the menus, to the level map).
    bool finished() const { return finished_; }
    // The random events sent so far.
    long eventsSent() const { return eventsSent_; }
    // What happened, for the report of a run that did not finish: the scene, the open level
    // and the one expected, and why the run stopped when that is known (cause).
    std::string report(const std::string& cause = {}) const;

private:
    void randomEvent();
    void releaseEverything();
    void finishStep();

    engine::Vec2 randomPoint();
    // Where a child aims: the middle of something drawn, now and then anywhere at all.
    engine::Vec2 aimPoint();
    void touch(const char* type, engine::Vec2 at, int id);

    std::function<bool()> leaveAsked_;
    long eventsLeft_;
    long eventsSent_ = 0;
    std::uint64_t seed_;
    engine::Random random_;
    std::deque<std::string> lines_;
    std::map<int, engine::Vec2> fingersDown_;
    bool inBackground_ = false;

    enum class Phase { Random, Release, Finish, Done };
    Phase phase_ = Phase::Random;
    std::string finishing_; // the scene class being finished
    std::unique_ptr<Finisher> finisher_;
    int expectedLevel_ = 0; // 0: no level was being played
    long finishFrames_ = 0;
    bool finished_ = false;
    std::string lastScene_;
};

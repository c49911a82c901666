// The web page's pointer and key events as the game's input.
#include "web/PageInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::PageInput;
using Phase = PageInput::Phase;
using Type = engine::InputEvent::Type;

struct Expected {
    Type type;
    int id;
    float x, y;
};

// A failed ASSERT here leaves only this helper, not the calling test; it keeps the loop from
// indexing past the shorter list.
void expectEvents(const PageInput::Events& got, const std::vector<Expected>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << "event " << i;
        EXPECT_EQ(got[i].id, expected[i].id) << "event " << i;
        EXPECT_FLOAT_EQ(got[i].location.x, expected[i].x) << "event " << i;
        EXPECT_FLOAT_EQ(got[i].location.y, expected[i].y) << "event " << i;
    }
}

// A canvas twice the design size on the page: CSS pixels halve, y turns upward.
PageInput doubledCanvas() {
    // With these sizes a page point (x, y) becomes (x / 2, 640 - y / 2): (200, 200) on the canvas
    // is (100, 540) in the design.
    PageInput input({960, 640});
    input.setCanvasSize(1920, 1280);
    return input;
}

TEST(PageInput, TheMouseIsTouchZeroInDesignPointsAndOnlyWhilePressed) {
    PageInput input = doubledCanvas();
    PageInput::Events events;
    // With no button held, neither a move nor a lift makes an event.
    input.mouse(Phase::Move, 100, 100, events);
    input.mouse(Phase::Up, 100, 100, events);
    expectEvents(events, {});
    // Opposite corners show the flip: the page's top left (0, 0) is (0, 640), its bottom right
    // (1920, 1280) is (960, 0).
    input.mouse(Phase::Down, 0, 0, events);
    input.mouse(Phase::Move, 1920, 1280, events);
    input.mouse(Phase::Up, 960, 640, events);
    input.mouse(Phase::Move, 10, 10, events);
    expectEvents(events, {{Type::Down, 0, 0, 640}, {Type::Move, 0, 960, 0}, {Type::Up, 0, 480, 320}});
}

TEST(PageInput, EachFingerKeepsItsOwnIdAndAFreedIdIsTakenAgain) {
    PageInput input = doubledCanvas();
    PageInput::Events events;
    // Game ids for fingers start at 1, since 0 belongs to the mouse. Finger 501 takes 1 and 502
    // takes 2; lifting 501 frees 1, which 503 then takes while 2 is still held.
    input.finger(Phase::Down, 501, 200, 200, events);
    input.finger(Phase::Down, 502, 400, 400, events);
    input.finger(Phase::Up, 501, 220, 220, events);
    input.finger(Phase::Down, 503, 600, 600, events);
    input.finger(Phase::Move, 502, 410, 400, events);
    // A cancel frees the finger's id just as a lift does, so the count ends at zero.
    input.finger(Phase::Cancel, 503, 600, 600, events);
    input.finger(Phase::Up, 502, 410, 400, events);
    expectEvents(events, {{Type::Down, 1, 100, 540},
                          {Type::Down, 2, 200, 440},
                          {Type::Up, 1, 110, 530},
                          {Type::Down, 1, 300, 340},
                          {Type::Move, 2, 205, 440},
                          {Type::Cancel, 1, 300, 340},
                          {Type::Up, 2, 205, 440}});
    EXPECT_EQ(input.fingersDown(), 0u);
}

TEST(PageInput, StrayMovesLiftsAndRepeatedDownsNeverLeaveATouchHalfDone) {
    PageInput input = doubledCanvas();
    PageInput::Events events;
    // A lift and a move the page never saw the down of.
    input.finger(Phase::Move, 7, 10, 10, events);
    input.finger(Phase::Up, 7, 10, 10, events);
    expectEvents(events, {});
    // The browser sent no lift before a second down of the same finger, nor for the mouse.
    input.finger(Phase::Down, 7, 20, 20, events);
    // The first touch must be closed before the id is used again: a Cancel at its last place, (10,
    // 630), then a new Down with the same id 1 at (20, 620).
    input.finger(Phase::Down, 7, 40, 40, events);
    input.mouse(Phase::Down, 60, 60, events);
    input.mouse(Phase::Down, 80, 80, events);
    expectEvents(events, {{Type::Down, 1, 10, 630},
                          {Type::Cancel, 1, 10, 630},
                          {Type::Down, 1, 20, 620},
                          {Type::Down, 0, 30, 610},
                          {Type::Cancel, 0, 30, 610},
                          {Type::Down, 0, 40, 600}});
}

TEST(PageInput, AHiddenPageCancelsEveryHeldTouchWhereItWas) {
    PageInput input = doubledCanvas();
    PageInput::Events events;
    input.mouse(Phase::Down, 100, 100, events);
    input.finger(Phase::Down, 1, 300, 300, events);
    input.finger(Phase::Move, 1, 320, 300, events);
    // Drops the events of the set-up only; the input still holds both touches.
    events.clear();
    // No position is passed in, so each Cancel carries the last one seen: the finger's is where it
    // moved to, (320, 300) on the page and (160, 490) in the design, not where it went down.
    input.cancelAll(events);
    expectEvents(events, {{Type::Cancel, 0, 50, 590}, {Type::Cancel, 1, 160, 490}});
    events.clear();
    // The real lifts may still arrive after the cancel; by then they are strays and must not end
    // the touches a second time.
    input.finger(Phase::Up, 1, 320, 300, events);
    input.mouse(Phase::Up, 100, 100, events);
    expectEvents(events, {});
}

TEST(PageInput, TheBackKeysAndTheBrowsersBackAreTheBackKey) {
    const PageInput input({960, 640});
    // clang-format off
    const std::vector<std::pair<std::string, int>> keys = {
        {"Escape", 6}, {"Backspace", 6}, {"Enter", 0}, {"a", 0}, {"F11", 0}, {"", 0},
    };
    // clang-format on
    for (const auto& [key, code] : keys) {
        PageInput::Events events;
        // Each release gives exactly one Key event. A key other than the two back keys, even one
        // with an empty name, is still reported, with id 0.
        input.keyReleased(key, events);
        ASSERT_EQ(events.size(), 1u) << key;
        EXPECT_EQ(events[0].type, Type::Key) << key;
        EXPECT_EQ(events[0].id, code) << key;
    }
    PageInput::Events events;
    input.browserBack(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, PageInput::kBackKey);
}

TEST(PageInput, ACanvasNotLaidOutYetStillGivesFinitePoints) {
    PageInput input({960, 640});
    // Scaling by a canvas size of zero would divide by zero and give infinity or NaN. The touch
    // must still be delivered, at a finite point; which point is left open.
    input.setCanvasSize(0, 0);
    PageInput::Events events;
    input.finger(Phase::Down, 1, 5, 5, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::isfinite(events[0].location.x));
    EXPECT_TRUE(std::isfinite(events[0].location.y));
}

} // namespace

/*
 * Feeds touches through the director's input queue and checks which listeners hear them and in
 * what order. A listener's answer to the down decides whether it also gets the moves and the lift
 * of that touch. Listeners made by the fixture write to one shared log, so comparing the log with
 * a list checks the calls and their order together.
 */
#include "EngineFixture.h"

#include "events/EventDispatcher.h"
#include "nodes/Button.h"

using namespace engine;

namespace {

class TouchDispatch : public EngineFixture {
protected:
    // A listener on a fresh node at the given z that logs "name:phase:id" and claims what claim says.
    std::shared_ptr<Node> listening(const std::string& name, int z, std::function<bool(const Touch&)> claim,
                                    bool swallow = false, Scene* into = nullptr) {
        auto node = Node::create();
        (into ? into : scene.get())->addChild(node, z);
        auto listener = TouchListener::create();
        listener->swallowTouches = swallow;
        // Name and claim are captured by value because the listener goes on using them after this
        // function has returned.
        listener->onTouchBegan = [this, name, claim](const Touch& t) {
            log.push_back(name + ":down:" + std::to_string(t.getId()));
            return claim(t);
        };
        listener->onTouchMoved = [this, name](const Touch& t) {
            log.push_back(name + ":move:" + std::to_string(t.getId()));
        };
        listener->onTouchEnded = [this, name](const Touch& t) {
            log.push_back(name + ":up:" + std::to_string(t.getId()));
        };
        // The listener is tied to the node, so the node's z decides its turn.
        director().eventDispatcher().addTouchListener(listener, node.get());
        return node;
    }
    void input(InputEvent::Type type, float x, float y, int id = 0) {
        // A queued event is delivered when a frame runs, so each input gets a frame of its own
        // before the next is queued.
        director().queueInput({type, id, {x, y}});
        frames(1);
    }
    std::vector<std::string> log;
};

bool yes(const Touch&) { return true; }
bool no(const Touch&) { return false; }

} // namespace

TEST_F(TouchDispatch, FrontMostFirstAndOnlyClaimedTouchesGoOn) {
    auto back = listening("back", 0, yes);
    auto front = listening("front", 5, no);
    input(InputEvent::Type::Down, 10, 10);
    input(InputEvent::Type::Move, 12, 10);
    input(InputEvent::Type::Up, 12, 10);
    // The front node was added last but has the higher z, so it is asked first. It refuses the
    // touch and hears nothing more of it, while the one behind claims it and gets the rest.
    EXPECT_EQ(log, (std::vector<std::string>{"front:down:0", "back:down:0", "back:move:0", "back:up:0"}));
}

TEST_F(TouchDispatch, SwallowingClaimKeepsTheTouchFromListenersBehind) {
    auto back = listening("back", 0, yes);
    auto front = listening("front", 5, yes, true);
    input(InputEvent::Type::Down, 10, 10);
    input(InputEvent::Type::Up, 10, 10);
    // The listener behind does not even see the down.
    EXPECT_EQ(log, (std::vector<std::string>{"front:down:0", "front:up:0"}));
}

TEST_F(TouchDispatch, EachFingerIsClaimedOnItsOwn) {
    auto node = listening("scene", 0, [](const Touch& t) { return t.getId() == 1; });
    input(InputEvent::Type::Down, 10, 10, 1);
    input(InputEvent::Type::Down, 50, 50, 2);
    input(InputEvent::Type::Move, 55, 50, 2);
    input(InputEvent::Type::Move, 15, 10, 1);
    input(InputEvent::Type::Up, 55, 50, 2);
    input(InputEvent::Type::Up, 15, 10, 1);
    // Finger 2 is offered once and refused; its move and lift stay out of the log although the
    // same listener is following finger 1.
    EXPECT_EQ(log, (std::vector<std::string>{"scene:down:1", "scene:down:2", "scene:move:1", "scene:up:1"}));
}

TEST_F(TouchDispatch, NoInputDuringTransitionsAndNoTouchOutlivesItsScene) {
    auto old = listening("old", 0, yes);
    input(InputEvent::Type::Down, 10, 10);
    auto next = Scene::create("Next");
    // This listener sits in the next scene before that scene runs, so it would hear any touch let
    // through during the fade.
    auto incoming = listening("new", 0, yes, false, next.get());
    director().replaceScene(next, TransitionKind::Fade, 1);
    // The old scene's listener claimed this touch, but the replacement ends its claim, so the lift
    // is not logged.
    input(InputEvent::Type::Up, 10, 10);
    input(InputEvent::Type::Down, 20, 20);
    director().queueInput({InputEvent::Type::Key, 6, {}});
    // The fade lasts 60 frames. Two have passed with the inputs above, and 70 more take it well
    // past its end.
    frames(70);
    EXPECT_EQ(director().getRunningScene(), next.get());
    input(InputEvent::Type::Up, 20, 20); // began during the transition: nobody claimed it
    input(InputEvent::Type::Down, 30, 30);
    // The new scene logs only the down at (30, 30), the first one made after the fade.
    EXPECT_EQ(log, (std::vector<std::string>{"old:down:0", "new:down:0"}));
}

TEST_F(TouchDispatch, TouchesFarOutsideTheScreenAreHarmless) {
    auto node = listening("scene", 0, yes);
    input(InputEvent::Type::Down, -1e6f, 1e6f);
    input(InputEvent::Type::Move, 1e9f, -1e9f);
    input(InputEvent::Type::Up, 0, 0);
    // The listener claims by its call-back alone, without regard to where its node lies, so the
    // down, move and lift are all logged.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TouchDispatch, ButtonPhasesAndReleaseOutside) {
    auto button = Button::create("missing.png");
    // The button therefore covers 68 to 132 on both axes: (110, 90) hits it, (300, 300) and (500,
    // 500) do not.
    button->setPosition(100, 100); // a 64 x 64 placeholder around it
    scene->addChild(button);
    std::vector<Button::Phase> phases;
    button->addTouchEventListener([&](Node*, Button::Phase p) { phases.push_back(p); });
    // At z -1 this lies behind the button and logs only the touches that the button lets through.
    auto behind = listening("behind", -1, yes);
    input(InputEvent::Type::Down, 100, 100);
    input(InputEvent::Type::Move, 300, 300);
    // The button keeps a touch that slides off it and still reports the move; only the place of
    // the lift decides between Canceled, as here, and Ended.
    input(InputEvent::Type::Up, 300, 300);
    input(InputEvent::Type::Down, 110, 90);
    input(InputEvent::Type::Up, 110, 90);
    input(InputEvent::Type::Down, 500, 500); // misses the button: reaches the listener behind
    EXPECT_EQ(phases, (std::vector<Button::Phase>{Button::Phase::Began, Button::Phase::Moved, Button::Phase::Canceled,
                                                  Button::Phase::Began, Button::Phase::Ended}));
    // The two touches on the button never got here, so the button swallows what it claims.
    EXPECT_EQ(log, (std::vector<std::string>{"behind:down:0"}));
    button->setVisible(false);
    phases.clear();
    input(InputEvent::Type::Down, 100, 100);
    EXPECT_TRUE(phases.empty()) << "a hidden button takes no touches";
}

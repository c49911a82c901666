/*
 * Runs the title screen, loading screen, level map, hint hand and character rigs in a simulated
 * game and checks what they do to time, touches, keys and host answers. A test that needs a
 * running game builds its own GameHarness, starts a scene, feeds it input, then reads the recorded
 * events or casts the running layer to look at its members. Starting a scene records a create and
 * a replace of its own, so in whole-run lists the next screen is at index 1, while lists taken
 * since a mark begin at 0. LoadingScene::sceneNum links the screens: the title and the map write
 * it, and the loading screen picks its target from it.
 */
#include "GameHarness.h"

#include "common/Definitions.h"
#include "common/Indicator.h"
#include "common/Levels.h"
#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/MainScene.h"
#include "scenes/menus/SelectionScene.h"

#include "assets/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Touch points on the three title buttons. The last two are also compared exactly with the
// position of the star burst, so they cannot be rounded or nudged just because a tap would still
// land on the button.
constexpr engine::Vec2 kPlay{790.98584f, 177.00005f};
constexpr engine::Vec2 kRateUs{731.21216f, 75.53967f};
constexpr engine::Vec2 kMoreFun{864.2087f, 73.85239f};

// Keeps the file of each "play" event in recorded order and drops other operations, so a
// comparison with a list checks the order and the number of sounds as well as their names.
std::vector<std::string> effectFiles(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> files;
    for (const auto& e : events)
        if (e["op"] == "play")
            files.push_back(e["file"]);
    return files;
}

// --- title screen ---------------------------------------------------------------------------

TEST(TitleScreen, ReleaseOutsideAButtonPlaysOnlyTheClick) {
    for (const auto at : {kPlay, kRateUs, kMoreFun}) {
        GameHarness game;
        game.start("MainScene");
        // Time passes before the mark is taken, so whatever the title screen records while it
        // opens stays out of the lists checked below.
        game.seconds(4.5);
        const auto mark = game.mark();
        game.down(at.x, at.y);
        // The finger goes down on the button but comes up more than 400 units to its left, so the
        // press is felt and the button's action must not run.
        game.move(300, 400);
        game.up(300, 400);
        EXPECT_EQ(effectFiles(game.eventsSince(mark, "effect")), std::vector<std::string>{"Sounds/click.mp3"});
        EXPECT_TRUE(game.eventsSince(mark, "host").empty());
        EXPECT_TRUE(game.eventsSince(mark, "music").empty());
        EXPECT_EQ(game.runningClass(), "MainScene");
    }
}

TEST(TitleScreen, RateUsSilencesTheTitleAndMoreFunDoesNot) {
    const struct {
        engine::Vec2 at;
        std::string address;
        // True where the first music event after the tap has to be a stop.
        bool musicStops;
        // Sounds in the order they must be played; an extra or missing one fails the comparison.
        std::vector<std::string> effects;
    } cases[] = {
        {kRateUs,
         MainScene::detailsPageAddress(),
         true,
         {"Sounds/click.mp3", "Sounds/sparkle.mp3", "sounds/btnclick.wav"}},
        {kMoreFun, MainScene::developerPageAddress(), false, {"Sounds/click.mp3", "Sounds/sparkle.mp3"}},
    };
    for (const auto& c : cases) {
        GameHarness game;
        game.start("MainScene");
        game.seconds(4.5);
        const auto mark = game.mark();
        game.tap(c.at.x, c.at.y);
        EXPECT_EQ(effectFiles(game.eventsSince(mark, "effect")), c.effects);
        const auto music = game.eventsSince(mark, "music");
        // The emptiness test comes first because music[0] may not exist. For a button that leaves
        // the music alone, both an empty list and a first event other than a stop give false and
        // match.
        EXPECT_EQ(!music.empty() && music[0]["op"] == "stop", c.musicStops);
        const auto host = game.eventsSince(mark, "host");
        // Asserted rather than expected, since the next lines index the single entry.
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(host[0]["method"], "openURL");
        EXPECT_EQ(host[0]["arg"], c.address);
        EXPECT_EQ(game.runningClass(), "MainScene") << "the title screen stays";
        auto* title = dynamic_cast<MainScene*>(game.layer());
        EXPECT_TRUE(title->starParticle->isActive()) << "the burst restarts at the button";
        EXPECT_EQ(title->starParticle->getPosition(), c.at);
    }
    EXPECT_EQ(MainScene::detailsPageAddress(), "https://play.google.com/store/apps/details?id=com.zorvik.quillmere");
    EXPECT_EQ(MainScene::developerPageAddress(), "https://play.google.com/store/apps/developer?id=zorvik");
}

TEST(TitleScreen, PlayWhileTheTitleDropsInOpensTheLoadingScreen) {
    GameHarness game;
    game.start("MainScene");
    game.seconds(0.5);
    // Set to a value Play does not write, so finding 1 after the tap proves that the tap itself
    // stored it.
    LoadingScene::sceneNum = 4;
    game.tap(kPlay.x, kPlay.y);
    EXPECT_EQ(LoadingScene::sceneNum, 1);
    const auto replaces = game.events("replace");
    // The first replacement is the title screen being started; the second is the one Play asks
    // for, half a second in.
    ASSERT_EQ(replaces.size(), 2u);
    EXPECT_EQ(replaces[1]["class"], "LoadingScene");
    EXPECT_EQ(replaces[1]["transition"], "fade");
    EXPECT_EQ(replaces[1]["duration"], 2);
}

// --- the back key on each menu --------------------------------------------------------------

TEST(MenuKeys, BackKeyOnEveryMenu) {
    const struct {
        const char* scene;
        std::size_t dialogs;
        std::size_t logLines;
        // The scene the key opens, or null where the menu has to stay.
        const char* leadsTo;
    } cases[] = {
        {"MainScene", 1, 1, nullptr},
        {"SelectionScene", 1, 1, nullptr},
        {"LoadingScene", 0, 0, "MainScene"},
    };
    for (const auto& c : cases) {
        GameHarness game;
        game.start(c.scene);
        game.seconds(1);
        // The mark leaves out the replacement that started the scene, so a menu that stays yields
        // an empty list and one that leaves yields exactly one entry.
        const auto mark = game.mark();
        game.key(6);
        EXPECT_EQ(game.host().callCount("showExitDialogue"), c.dialogs) << c.scene;
        EXPECT_EQ(game.eventsSince(mark, "log").size(), c.logLines) << c.scene;
        const auto replaces = game.eventsSince(mark, "replace");
        if (c.leadsTo) {
            ASSERT_EQ(replaces.size(), 1u) << c.scene;
            EXPECT_EQ(replaces[0]["class"], c.leadsTo);
            EXPECT_EQ(replaces[0]["duration"], 1);
        } else {
            EXPECT_TRUE(replaces.empty()) << c.scene;
        }
    }
}

TEST(LoadingScreen, AnyKeyReturnsToTheTitleWhateverTheCountdown) {
    for (int code : {0, 6, 42}) {
        // Moments near the start, in the middle and shortly before the end of the countdown. At
        // 11.9 s the screen has not yet gone on by itself, so the key is still what sends it to
        // the title.
        for (double after : {0.1, 6.0, 11.9}) {
            GameHarness game;
            game.start("LoadingScene");
            game.seconds(after);
            game.key(code);
            // Slightly longer than the 1 s replacement that a key starts here, so the running
            // class is read once the change is over.
            game.seconds(1.1);
            EXPECT_EQ(game.runningClass(), "MainScene") << "key " << code << " after " << after;
        }
    }
}

// --- the loading screen's countdown ----------------------------------------------------------

struct LoadingCase {
    // Printed with a failure to tell the cases apart.
    const char* what;
    std::optional<bool> answer; // nothing: the host lacks the method
    int goesOnByFrame;          // the frame of the replacement, at the latest
    // The earliest frame at which the replacement may happen. Together with the field above it
    // forms a window: 1 and 1 demand exactly the first frame, 719 and 725 allow seven frames.
    int notBeforeFrame;
    // Whether the bar must show more than 0.99 when the screen leaves; false demands that it does
    // not.
    bool barFull;
};

TEST(LoadingScreen, GoesOnWhenTheAdvertClosesOrTheCountdownRunsOut) {
    const LoadingCase cases[] = {
        {"closed at the first tick", true, 1, 1, false},
        {"never closed", false, 725, 719, true},
        {"no answer at all", std::nullopt, 725, 719, true},
    };
    for (const auto& c : cases) {
        GameHarness game;
        // An empty optional takes the method away from the host instead of answering false, so a
        // missing method and an advert that never closes are tested as separate cases with the
        // same expected timing.
        if (c.answer)
            game.host().setAnswer("isInterstialClosed", *c.answer);
        else
            game.host().setPresent("isInterstialClosed", false);
        game.start("LoadingScene");
        auto* loading = dynamic_cast<LoadingScene*>(game.layer());
        ASSERT_NE(loading, nullptr);
        int leftAt = -1;
        // Steps one frame at a time and stops at the first that brings a second replacement, so
        // leftAt is that frame's number. The limit of 800 lies beyond the latest allowed frame,
        // 725; if the screen never leaves, leftAt stays -1 and the lower bound below fails.
        for (int f = 1; f <= 800 && leftAt < 0; ++f) {
            game.frames(1);
            if (game.events("replace").size() > 1)
                leftAt = f;
        }
        EXPECT_GE(leftAt, c.notBeforeFrame) << c.what;
        EXPECT_LE(leftAt, c.goesOnByFrame) << c.what;
        // Compares two truth values, so the case closed at the first tick also fails if the bar is
        // already full. It is read before more time runs, to catch the bar as it was on leaving.
        EXPECT_EQ(loading->shownProgress() > 0.99f, c.barFull) << c.what << ": bar at " << loading->shownProgress();
        // The advert may be shown more than once during the wait, but a new one must be requested
        // exactly once.
        EXPECT_GE(game.host().callCount("showAdmobInterstitial"), 1u);
        EXPECT_EQ(game.host().callCount("requestNewInterstitial"), 1u);
        game.seconds(1.1);
        EXPECT_EQ(game.runningClass(), "SelectionScene") << c.what;
    }
}

// The fill is uncovered from the bar's left end, never squeezed: at each moment it shows the
// part of its picture the countdown has reached, at the picture's own size, so its pattern
// keeps its shape.
TEST(LoadingScreen, TheBarsFillIsUncoveredFromItsLeftEndNotSqueezed) {
    GameHarness game;
    game.start("LoadingScene");
    auto* loading = dynamic_cast<LoadingScene*>(game.layer());
    ASSERT_NE(loading, nullptr);
    const auto& picture = loading->barFill->getTexture();
    ASSERT_NE(picture, nullptr);
    const float length = static_cast<float>(picture->width());
    // Below any possible width, so the first pass succeeds even when nothing of the fill is
    // uncovered yet.
    float before = -1;
    double at = 0;
    // Waits between looks, not times: they add up to 0, 3, 6, 9 and 11.9 s, the last just before
    // the countdown ends.
    for (const double wait : {0.0, 3.0, 3.0, 3.0, 2.9}) {
        game.seconds(wait);
        at += wait;
        SCOPED_TRACE(at);
        const engine::Rect shown = loading->barFill->getTextureRect();
        EXPECT_FLOAT_EQ(loading->barFill->getScaleX(), 1);
        EXPECT_FLOAT_EQ(loading->barFill->getScaleY(), 1);
        EXPECT_FLOAT_EQ(shown.origin.x, 0) << "cut from its left end";
        EXPECT_FLOAT_EQ(shown.size.height, static_cast<float>(picture->height()));
        // The width follows progress held between 0 and 1. The tolerance is a thousandth of the
        // picture plus one unit, so a picture 500 wide may be off by 1.5.
        EXPECT_NEAR(shown.size.width, length * std::clamp(loading->progress, 0.0f, 1.0f), length / 1000 + 1);
        EXPECT_FLOAT_EQ(loading->barFill->getBoundingBox().minX(), 274.14133f) << "its left end stays put";
        // Strictly wider at each look, so a bar that stalls between two looks fails even if it is
        // within the tolerance.
        EXPECT_GT(shown.size.width, before);
        before = shown.size.width;
    }
    EXPECT_GT(before, length * 0.9f) << "nearly full at the end of the countdown";
}

TEST(LoadingScreen, TouchesBeforeItDecidesDoNothing) {
    GameHarness game;
    game.start("LoadingScene");
    game.seconds(2);
    auto* loading = dynamic_cast<LoadingScene*>(game.layer());
    // Taken before the tap, to show afterwards that the touch neither stopped nor reset the
    // filling.
    const float before = loading->shownProgress();
    game.tap(480, 320);
    game.frames(10);
    EXPECT_FALSE(loading->readyToLeave);
    EXPECT_GT(loading->shownProgress(), before) << "the bar keeps filling";
    // Only the replacement that started the loading screen itself.
    EXPECT_EQ(game.events("replace").size(), 1u);
}

// Among these values only 1 leads to the level map; zero, a negative number and numbers without a
// target of their own fall back to the title.
TEST(LoadingScreen, WhereItLeads) {
    const struct {
        int sceneNum;
        const char* target;
    } cases[] = {{1, "SelectionScene"}, {0, "MainScene"}, {5, "MainScene"}, {-3, "MainScene"}, {99, "MainScene"}};
    for (const auto& c : cases) {
        GameHarness game;
        game.host().setAnswer("isInterstialClosed", true);
        game.start("LoadingScene");
        // Written after the screen is set up and before its first frame, so the case also shows
        // that the number is read on leaving and not during set-up.
        LoadingScene::sceneNum = c.sceneNum;
        game.frames(2);
        const auto creates = game.events("create");
        // The loading screen is the first creation and its target the second. Two frames are
        // enough because the advert already counts as closed at the first tick.
        ASSERT_EQ(creates.size(), 2u) << c.sceneNum;
        EXPECT_EQ(creates[1]["class"], c.target) << c.sceneNum;
    }
}

// Every one of the six backgrounds and six bars appears, and the two draws are independent.
TEST(LoadingScreen, RandomBackgroundAndBarCoverEverySix) {
    std::set<std::string> backgrounds;
    std::set<std::string> bars;
    std::set<std::pair<std::string, std::string>> pairs;
    // Each seed gives one draw of background and bar, and the seeds are fixed, so the outcome does
    // not change from run to run.
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        GameHarness::Options options;
        options.seed = seed;
        GameHarness game(options);
        game.start("LoadingScene");
        auto* loading = dynamic_cast<LoadingScene*>(game.layer());
        const std::string bg = loading->backgroundSprite->assetName();
        const std::string bar = loading->barFill->assetName();
        backgrounds.insert(bg);
        bars.insert(bar);
        // Keeps the last five characters of each name: a name ending in "3.png" gives "3.png", its
        // digit and extension. Names must have at least five characters, or substr throws.
        pairs.insert({bg.substr(bg.size() - 5), bar.substr(bar.size() - 5)});
    }
    EXPECT_EQ(backgrounds.size(), 6u);
    EXPECT_EQ(bars.size(), 6u);
    // Six backgrounds and six bars allow 36 pairs. A bar tied to its background would give only 6,
    // so 24 separates the two without asking for every pair.
    EXPECT_GE(pairs.size(), 24u) << "the bar does not follow the background";
}

// --- level map ------------------------------------------------------------------------------

TEST(LevelMap, OpensButtonsUpToTheLevel) {
    const int last = levels::count();
    const struct {
        int level;
        int open;
    } cases[] = {{1, 1}, {5, 5}, {last, last}, {0, last}, {last + 3, last}, {-4, last}};
    // A level from 1 to the last opens that many buttons; zero, a negative level or one past the
    // last opens them all.
    for (const auto& c : cases) {
        GameHarness game;
        // The level is set inside the start function, directly before the scene is created from
        // it.
        game.start([&] {
            SelectionScene::level = c.level;
            return SelectionScene::createScene();
        });
        auto* map = dynamic_cast<SelectionScene*>(game.layer());
        ASSERT_NE(map, nullptr);
        // The loop below indexes by level number, so a wrong count has to end the test here.
        ASSERT_EQ(map->levelButtons.size(), static_cast<std::size_t>(last));
        for (int n = 1; n <= last; ++n) {
            const bool open = n <= c.open;
            // Levels count from 1 and the vectors from 0. Level 1 has no padlock, so the lock list
            // is one shorter still: level 2 has button index 1 and lock index 0.
            const auto i = static_cast<std::size_t>(n - 1);
            EXPECT_EQ(map->unlockMarks[i]->isVisible(), open) << "level " << c.level << " mark " << n;
            if (n >= 2) {
                EXPECT_EQ(map->lockAnimations[i - 1]->isVisible(), !open) << "level " << c.level << " lock " << n;
            }
            // A closed button has no listener at all, rather than one that ignores the touch.
            EXPECT_EQ(map->levelButtons[i]->hasTouchEventListener(), open) << "level " << c.level << " button " << n;
        }
    }
}

TEST(LevelMap, LocksAnimateAndLockedButtonsIgnoreTouches) {
    GameHarness game;
    game.start("SelectionScene");
    auto* map = dynamic_cast<SelectionScene*>(game.layer());
    auto lock = map->lockAnimations[0];
    game.frames(1);
    const std::string first = lock->assetName();
    game.seconds(0.1);
    EXPECT_NE(lock->assetName(), first) << "the lock shows its other frame after 0.1 s";
    EXPECT_EQ(map->lockAnimations[5]->getLocalZOrder(), 3) << "lock 7 sits higher";
    const auto mark = game.mark();
    // Index 4 is button 5, which has to be locked here: the tap may neither play a sound nor leave
    // the map.
    const auto at = map->levelButtons[4]->getPosition();
    game.tap(at.x, at.y);
    EXPECT_TRUE(game.eventsSince(mark, "effect").empty());
    EXPECT_EQ(game.runningClass(), "SelectionScene");
}

// The nine buttons are one size, wholly on the screen and apart; a button's mark and padlock
// are pictures of its size lying exactly on it.
TEST(LevelMap, EveryButtonIsOneSizeOnTheScreenAndApart) {
    GameHarness game;
    game.start("SelectionScene");
    auto* map = dynamic_cast<SelectionScene*>(game.layer());
    ASSERT_NE(map, nullptr);
    const engine::Size size = map->levelButtons[0]->getContentSize();
    EXPECT_GE(std::min(size.width, size.height), 64) << "a thing a child taps";
    for (std::size_t i = 0; i < map->levelButtons.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& button = map->levelButtons[i];
        EXPECT_EQ(button->getContentSize(), size);
        const engine::Rect box = button->getBoundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_GE(box.minY(), 0);
        EXPECT_LE(box.maxX(), 960);
        EXPECT_LE(box.maxY(), 640);
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (std::size_t j = i + 1; j < map->levelButtons.size(); ++j)
            EXPECT_FALSE(box.intersectsRect(map->levelButtons[j]->getBoundingBox())) << "with button " << j + 1;
        // The first button carries a mark but no padlock, hence the check on i and the shift by
        // one in the lock list.
        std::vector<engine::Node*> onIt{map->unlockMarks[i].get()};
        if (i > 0)
            onIt.push_back(map->lockAnimations[i - 1].get());
        for (engine::Node* part : onIt) {
            EXPECT_EQ(part->getContentSize(), size) << part->assetName();
            // The position is in the button's own coordinates, so half its size is its centre
            // wherever the button stands on the map.
            EXPECT_EQ(part->getPosition(), engine::Vec2(size.width / 2, size.height / 2)) << part->assetName();
        }
    }
}

// A locked level shows its picture greyed, the padlock in a corner; an open one in colour.
TEST(LevelMap, LockedButtonsAreGreyAndTheirPadlocksLeaveThePictureInSight) {
    // Mean colourfulness of button n when the map is opened at the given level. Per pixel it is
    // the largest channel minus the smallest: (100, 100, 100) gives 0 and (200, 150, 50) gives
    // 150, so grey stays near 0 however bright it is.
    const auto chroma = [](int level, std::size_t n) {
        GameHarness game({.drawing = true});
        game.start([&] {
            SelectionScene::level = level;
            return SelectionScene::createScene();
        });
        game.frames(1);
        auto* map = dynamic_cast<SelectionScene*>(game.layer());
        // The middle half of the button: its picture, where the padlock must not hang.
        const engine::Rect box = map->levelButtons[n]->getBoundingBox();
        std::vector<engine::Vec2> points;
        // An 8 by 8 grid of cell centres. Along each side the points run from 0.25 + 0.5 * 0.5 / 8
        // = 0.28 to 0.25 + 0.5 * 7.5 / 8 = 0.72 of the button, clear of its edges and corners.
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
                points.push_back({box.minX() + box.size.width * (0.25f + 0.5f * (static_cast<float>(i) + 0.5f) / 8),
                                  box.minY() + box.size.height * (0.25f + 0.5f * (static_cast<float>(j) + 0.5f) / 8)});
        const auto pixels = game.pixelsAt(points);
        double sum = 0;
        for (const auto& p : pixels)
            sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        return sum / static_cast<double>(pixels.size());
    };
    // Starts at index 1 because the first button is open even at level 1 and has no locked look to
    // compare.
    for (std::size_t n = 1; n < static_cast<std::size_t>(levels::count()); ++n) {
        SCOPED_TRACE(n + 1);
        const double locked = chroma(1, n);
        const double open = chroma(levels::count(), n);
        EXPECT_LT(locked, 20) << "its picture greyed, no gold padlock over it";
        // Relative to the same picture when locked: a locked value of 10 asks for more than 25
        // once open.
        EXPECT_GT(open, locked * 2.5) << "in colour once open";
    }
}

// A button that would start nothing keeps its look under the finger; an open one darkens.
TEST(LevelMap, OnlyButtonsThatStartSomethingLookPressed) {
    GameHarness game;
    game.start([] {
        SelectionScene::level = 2;
        return SelectionScene::createScene();
    });
    auto* map = dynamic_cast<SelectionScene*>(game.layer());
    ASSERT_NE(map, nullptr);
    const struct {
        int button;
        bool pressedLook;
    } cases[] = {{1, true}, {2, true}, {3, false}, {9, false}};
    // With level 2, buttons 1 and 2 are open; 3 is the first locked one and 9 the last.
    for (const auto& c : cases) {
        const auto& button = map->levelButtons[static_cast<std::size_t>(c.button - 1)];
        const auto at = button->getPosition();
        game.down(at.x, at.y);
        EXPECT_EQ(button->isHighlighted(), c.pressedLook) << "button " << c.button;
        game.move(at.x + 1, at.y);
        EXPECT_EQ(button->isHighlighted(), c.pressedLook) << "button " << c.button << " after a move";
        // Cancelling ends the touch without a release, so no level starts and the same map serves
        // the next button. It must also clear the pressed look.
        game.cancel(at.x, at.y);
        EXPECT_FALSE(button->isHighlighted());
    }
}

// Each open button leaves through its own level's method.
TEST(LevelMap, EachButtonLeavesThroughItsOwnMethod) {
    // Entry n - 1 belongs to button n. This list and the loop's 9 are fixed while the last check
    // follows levels::count(), so a new level needs an entry here and a higher loop limit to be
    // covered.
    const SelectionScene::LevelMethod expected[] = {
        &SelectionScene::goToLevel1, &SelectionScene::goToLevel2, &SelectionScene::goToLevel3,
        &SelectionScene::goToLevel4, &SelectionScene::goToLevel5, &SelectionScene::goToLevel6,
        &SelectionScene::goToLevel7, &SelectionScene::goToLevel8, &SelectionScene::goToLevel9};
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(SelectionScene::levelMethod(n) == expected[n - 1]) << "button " << n;
    // The numbers just outside both ends give a null method pointer.
    EXPECT_TRUE(SelectionScene::levelMethod(0) == nullptr);
    EXPECT_TRUE(SelectionScene::levelMethod(levels::count() + 1) == nullptr);
}

// Every button stands where its row of the level table puts it and, released, starts the
// row's scene: at once, or through the loading screen with the row's number.
TEST(LevelMap, EachButtonStartsTheSceneOfItsRow) {
    for (const LevelRow& row : levels::all()) {
        SCOPED_TRACE("level " + std::to_string(row.number));
        GameHarness game;
        game.start([] {
            // The highest level opens every button, so any row can be tapped.
            SelectionScene::level = levels::count();
            return SelectionScene::createScene();
        });
        auto* map = dynamic_cast<SelectionScene*>(game.layer());
        ASSERT_NE(map, nullptr);
        const auto& button = map->levelButtons[static_cast<std::size_t>(row.number - 1)];
        EXPECT_EQ(button->getPosition(), row.button.place);
        EXPECT_EQ(button->assetName(), std::string(row.button.picture));
        const auto mark = game.mark();
        game.tap(row.button.place.x, row.button.place.y);
        const auto creates = game.eventsSince(mark, "create");
        ASSERT_EQ(creates.size(), 1u);
        // A row with sceneNum 0 starts its scene directly; any other number goes through the
        // loading screen, which receives that number.
        if (row.sceneNum == 0) {
            EXPECT_EQ(creates[0]["class"], std::string(row.scene.className));
        } else {
            EXPECT_EQ(creates[0]["class"], "LoadingScene");
            EXPECT_EQ(LoadingScene::sceneNum, row.sceneNum);
            // Answering that the advert is closed spares the full countdown, which alone lasts far
            // longer than the 4 s given here for both changes of scene.
            game.host().setAnswer("isInterstialClosed", true);
            game.seconds(4);
            EXPECT_EQ(game.runningClass(), std::string(row.scene.className));
        }
    }
}

// --- hint hand and rigs ---------------------------------------------------------------------

TEST(HintHand, ShowAndHideTwiceChangeNothing) {
    GameHarness game;
    game.start("FrameTestSceneB");
    auto* layer = game.layer();
    Indicator indicator;
    auto other = engine::Sprite::create("Indicators/hand.png");
    // Both pictures get the same order, 10, and the hand goes in first, so the other is drawn
    // last. If show() set the order again or added the hand anew, the hand could move to the end.
    layer->addChild(indicator.getIndicator(), 10);
    layer->addChild(other, 10);
    indicator.show();
    const auto& order = layer->sortedChildren();
    EXPECT_EQ(order.back(), other.get()) << "showing a shown hand keeps its place among equals";
    // The second call must leave what the first one set: order -10 and invisible.
    indicator.hide();
    indicator.hide();
    EXPECT_EQ(indicator.getIndicator()->getLocalZOrder(), -10);
    EXPECT_FALSE(indicator.getIndicator()->isVisible());

    // A hand without a parent: show() has to cope with that and must not attach it anywhere.
    Indicator loose;
    loose.show();
    EXPECT_EQ(loose.getIndicator()->getParent(), nullptr) << "never added, never drawn";
}

TEST(HintHand, BobsAroundWhereItWasPlaced) {
    GameHarness game;
    game.start("FrameTestSceneB");
    Indicator indicator;
    // Placed before the movement starts, since this height is the middle of the bobbing.
    indicator.getIndicator()->setPosition(767.8874f, 514);
    game.layer()->addChild(indicator.getIndicator(), 10);
    indicator.UpAndDownMovement();
    indicator.hide();
    game.seconds(1);
    // The hand is 40 above its place after one second (514 + 40 = 554) and 40 below after two (514
    // - 40 = 474), with x unchanged.
    EXPECT_EQ(indicator.getIndicator()->getPosition(), engine::Vec2(767.8874f, 554)) << "hidden, it keeps moving";
    game.seconds(1);
    EXPECT_EQ(indicator.getIndicator()->getPosition(), engine::Vec2(767.8874f, 474));
}

TEST(Rigs, SwingingPartsReturnToTheirStartAndRigsAreIndependent) {
    GameHarness game;
    game.start("FrameTestSceneB");
    const Definitions definitions;
    // Two rigs from the same definitions object, to tell a rig of its own from a shared one.
    auto kidA = definitions.kidCharacter();
    auto kidB = definitions.kidCharacter();
    auto cow = definitions.cowCharacter();
    EXPECT_EQ(kidA->getPosition(), engine::Vec2(0, 0)) << "the kid rig is not placed";
    EXPECT_EQ(cow->getPosition(), engine::Vec2(480, 320));
    for (const auto& rig : {kidA, kidB, cow})
        game.layer()->addChild(rig, 2);
    // Picks the direct children that have a running action and turn about a point other than their
    // centre; a child animated about its centre is left out.
    auto swinging = [](const std::shared_ptr<engine::Sprite>& body) {
        std::vector<engine::Node*> parts;
        for (const auto& child : body->getChildren()) {
            if (child->getNumberOfRunningActions() > 0 && child->getAnchorPoint() != engine::Vec2(0.5f, 0.5f))
                parts.push_back(child.get());
        }
        return parts;
    };
    // One swinging part for the kid and three for the cow. The counts are asserted because loops
    // over an empty list would pass without checking anything.
    ASSERT_EQ(swinging(kidA).size(), 1u);
    ASSERT_EQ(swinging(cow).size(), 3u);
    game.seconds(0.5);
    kidB->getChildren()[2]->stopAllActions();
    for (int cycle = 0; cycle < 12; ++cycle) {
        game.seconds(10); // a whole number of every swing's cycle (2 s and 5 s)
        for (auto* part : swinging(kidA))
            ASSERT_EQ(part->getRotation(), 0.0f) << "kid hand, cycle " << cycle;
        for (auto* part : swinging(cow))
            ASSERT_EQ(part->getRotation(), 0.0f) << part->assetName() << ", cycle " << cycle;
    }
    EXPECT_NE(kidB->getChildren()[2]->getRotation(), 0.0f) << "stopping one rig leaves the other running";
}

} // namespace

/*
 * Holds the story's levels as one table built at compile time, with lookups over it and a printed
 * form. The rows pass through chained, which fills in the level each one opens, and rowsAgree then
 * checks the result in a static_assert, so a table that breaks its rules does not build. The
 * lookups lean on those checks and return pointers into the table, which stay valid for the whole
 * run.
 */
#include "LevelTable.h"

#include "AllScenes.h"
#include "common/Levels.h"
#include "qa/Finishers.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace {

// Every button is 160 x 144; its open mark and its padlock, pictures of the same size, lie at
// its middle.
constexpr engine::Vec2 kMarkPlace{80, 72};

template <class Scene>
constexpr LevelScene sceneOf() {
    // data() drops the length of the name, so it must end in a null character: readers such as
    // printLevelTable take it as a C string.
    return {Scene::kValues.className.data(), &Scene::createScene, &finisherOf<Scene>};
}

// Each level not told otherwise opens the next one when finished; the last one, itself.
template <std::size_t N>
constexpr std::array<LevelRow, N> chained(std::array<LevelRow, N> rows) {
    // i counts from 0, so row i is level i + 1 and the next level is i + 2. With nine rows, i = 0
    // gives 2 and i = 7 gives 9, while i = 8 gives min(10, 9) = 9, the last level itself. A row
    // that names its own opens keeps it.
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].opens == 0)
            rows[i].opens = static_cast<int>(std::min(i + 2, N));
    return rows;
}

// The levels of the story, one row each (LevelRow in common/Levels.h says what each field
// means). The level map has a button for each row, in order; the scenes, the loading screen,
// the scene registry (--start), the autoplay, the monkey and --list-levels read the rows.
// clang-format off
constexpr std::array kLevels = chained(std::to_array<LevelRow>({
    {.number = 1, .name = "the classroom",
     .button = {{117.46475f, 114.000015f}, kMarkPlace, "SelectionScene/1/1.png", "SelectionScene/1/4.png"},
     .scene = sceneOf<ClassroomScene>(),
     .walkthroughs = {"level1-classroom", "level1-from-map", "level1-replay"}},
    {.number = 2, .name = "the travel book",
     .button = {{843.3803f, 110.000046f}, kMarkPlace, "SelectionScene/2/1.png", "SelectionScene/2/4.png",
                {"SelectionScene/2/2.png", "SelectionScene/2/3.png"}},
     .scene = sceneOf<TravelSelectionScene>(),
     .walkthroughs = {"level2-travel", "level2-from-map", "level2-replay"}},
    {.number = 3, .name = "the suitcases",
     .button = {{532.3944f, 141.00003f}, kMarkPlace, "SelectionScene/3/1.png", "SelectionScene/3/4.png",
                {"SelectionScene/3/2.png", "SelectionScene/3/3.png"}},
     .scene = sceneOf<ReadyScene>(), .sceneNum = 2,
     .walkthroughs = {"level3-suitcases", "level3-from-map"}},
    {.number = 4, .name = "the farmhouse room",
     .button = {{808.73236f, 301.99997f}, kMarkPlace, "SelectionScene/4/1.png", "SelectionScene/4/4.png",
                {"SelectionScene/4/2.png", "SelectionScene/4/3.png"}},
     .scene = sceneOf<RoomSettingScene>(),
     .walkthroughs = {"level4-room", "level4-replay"}},
    {.number = 5, .name = "the tractor",
     .button = {{550.141f, 337.99997f}, kMarkPlace, "SelectionScene/5/1.png", "SelectionScene/5/4.png",
                {"SelectionScene/5/2.png", "SelectionScene/5/3.png"}},
     .scene = sceneOf<TrackterCleaningScene>(), .nextScene = sceneOf<TruckRunningScene>(),
     .walkthroughs = {"level5-tractor", "level5-from-map"}},
    {.number = 6, .name = "the shop",
     .button = {{328.73242f, 329}, kMarkPlace, "SelectionScene/6/1.png", "SelectionScene/6/4.png",
                {"SelectionScene/6/2.png", "SelectionScene/6/3.png"}},
     .scene = sceneOf<ShopScene>(), .sceneNum = 3,
     .walkthroughs = {"level6-shop", "level6-from-map"}},
    {.number = 7, .name = "the orchard",
     .button = {{103.943695f, 428.00003f}, kMarkPlace, "SelectionScene/7/1.png", "SelectionScene/7/4.png",
                {"SelectionScene/7/2.png", "SelectionScene/7/3.png"}, /* its padlock's z */ 3},
     .scene = sceneOf<PlantingScene>(),
     .walkthroughs = {"level7-planting", "level7-from-map"}},
    {.number = 8, .name = "the cow",
     .button = {{479.99994f, 517}, kMarkPlace, "SelectionScene/8/1.png", "SelectionScene/8/4.png",
                {"SelectionScene/8/2.png", "SelectionScene/8/3.png"}},
     .scene = sceneOf<CowWashScene>(), .sceneNum = 4,
     .walkthroughs = {"level8-cow", "level8-from-map"}},
    {.number = 9, .name = "the cake",
     .button = {{751.26764f, 501}, kMarkPlace, "SelectionScene/9/1.png", "SelectionScene/9/4.png",
                {"SelectionScene/9/2.png", "SelectionScene/9/3.png"}},
     .scene = sceneOf<CakeScene>(),
     .walkthroughs = {"level9-cake", "level9-from-map"}},
}));
// clang-format on

constexpr int kCount = static_cast<int>(kLevels.size());

// The loading screen's number 1 leads to the level map.
constexpr int kLevelMapSceneNum = 1;

constexpr bool rowsAgree() {
    for (int i = 0; i < kCount; ++i) {
        const LevelRow& row = kLevels[i];
        // number must equal i + 1 because find() turns a level straight into an index. The first
        // walkthrough must be there because autoplay ends the story at a row without one.
        if (row.number != i + 1 || !row.name || !row.scene.className || !row.walkthroughs[0] || row.opens < 1 ||
            row.opens > kCount)
            return false;
        // Every button has its pictures, and every one but the first (always open) its padlock.
        const bool padlock = row.button.lockFrames[0] && row.button.lockFrames[1];
        // Both sides are true or false: a full padlock on level 1 fails, and so does a missing one
        // on level 2.
        if (!row.button.picture || !row.button.markPicture || padlock != (row.number != 1))
            return false;
        // 0 stands for no loading screen number and may repeat; 1 is taken by the level map.
        if (row.sceneNum < 0 || row.sceneNum == kLevelMapSceneNum)
            return false;
        // Comparing with the earlier rows alone covers each pair once. Levels 3, 6 and 8 hold 2, 3
        // and 4, so bySceneNum has one answer for each.
        for (int j = 0; j < i; ++j)
            if (row.sceneNum != 0 && kLevels[j].sceneNum == row.sceneNum)
                return false;
    }
    return true;
}

// A row added here without a button on the level map, or the other way round, stops the build.
static_assert(kCount == SelectionScene::kButtons,
              "the level map has a button, with its unlockLevelN and goToLevelN, for each level: "
              "QUILLMERE_LOCKED_BUTTONS in scenes/menus/SelectionScene.h lists them");
static_assert(rowsAgree(), "row n is level n, with its name, scene, first walkthrough, button pictures (a padlock "
                           "for all but level 1), the level it opens (1 to the count) and 0 or a loading screen "
                           "number of its own (not 1, the level map's)");

} // namespace

namespace levels {

std::span<const LevelRow> all() { return kLevels; }

// Levels count from 1. Anything outside 1 to kCount gives null, so find(0) and find(10) do with
// nine rows, and callers can use that to notice the end of the story.
const LevelRow* find(int n) { return n >= 1 && n <= kCount ? &kLevels[n - 1] : nullptr; }

const LevelRow* bySceneNum(int sceneNum) {
    // The test against 0 matters: without it, bySceneNum(0) would return level 1, whose row has no
    // loading screen number. bySceneNum(3) returns the shop.
    for (const LevelRow& row : kLevels)
        if (row.sceneNum != 0 && row.sceneNum == sceneNum)
            return &row;
    return nullptr;
}

// Gives the first row that accepts the class name, or null for a scene that belongs to no level.
const LevelRow* playedIn(std::string_view className) {
    for (const LevelRow& row : kLevels)
        if (row.sceneNamed(className))
            return &row;
    return nullptr;
}

// Writes the same static that readProgress reads, so in a launched game the session's end-of-frame
// hook sees the change, traces it and keeps the level.
void openLevel(int level) { SelectionScene::level = level; }

std::shared_ptr<engine::Scene> createLevelMap() { return SelectionScene::createScene(); }

} // namespace levels

void printLevelTable(std::ostream& out) {
    out << "# number\tname\tscene\tsecond scene\tloading screen\topens\twalkthroughs\n";
    for (const LevelRow& row : kLevels) {
        // A missing second scene prints as "-" instead of nothing, so its column is never empty
        // for a program that splits the line at tabs.
        out << row.number << '\t' << row.name << '\t' << row.scene.className << '\t'
            << (row.nextScene.className ? row.nextScene.className : "-") << '\t' << row.sceneNum << '\t' << row.opens
            << '\t';
        // Empty for the first name and a space afterwards, which leaves no space at either end:
        // "level4-room level4-replay".
        const char* separator = "";
        for (const char* walkthrough : row.walkthroughs) {
            // Unused places at the end of the list are null, so the first null ends it.
            if (!walkthrough)
                break;
            out << separator << walkthrough;
            separator = " ";
        }
        out << '\n';
    }
}

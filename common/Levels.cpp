/*
 * Holds the level table as constant data and answers lookups over it. A row is reached by its
 * level number, which also fixes its place in the table, or by its loading-screen number. Rows
 * refer to scenes through factory pointers, so reading the table creates no scene.
 */
#include "Levels.h"

#include "scenes/farm/CakeScene.h"
#include "scenes/farm/CowWashScene.h"
#include "scenes/farm/PlantingScene.h"
#include "scenes/tractor/ShopScene.h"
#include "scenes/tractor/TrackterCleaningScene.h"
#include "scenes/tractor/TruckRunningScene.h"
#include "scenes/trip/ClassroomScene.h"
#include "scenes/trip/ReadyScene.h"
#include "scenes/trip/RoomSettingScene.h"
#include "scenes/trip/TravelSelectionScene.h"

namespace {

// data() drops the view's length, so a scene's className must view null-terminated text that
// outlives the table.
template <class Scene>
constexpr LevelRow::SceneEntry sceneOf() {
    return {Scene::kValues.className.data(), &Scene::createScene};
}

// Both pointers are null; the null create is what available() tests for.
constexpr LevelRow::SceneEntry kNone{};

// clang-format off
const LevelRow kLevels[levels::kCount] = {
    {1, {117.46475f, 114.000015f}, {98.02817f, 85.000015f},  sceneOf<ClassroomScene>(),       0, kNone, "level1-classroom"},
    {2, {843.3803f, 110.000046f},  {63.38031f, 59.999985f},  sceneOf<TravelSelectionScene>(), 0, kNone, "level2-travel"},
    {3, {532.3944f, 141.00003f},   {75.211365f, 68},         sceneOf<ReadyScene>(),           2, kNone, "level3-suitcases"},
    {4, {808.73236f, 301.99997f},  {108.16907f, 88.00003f},  sceneOf<RoomSettingScene>(),     0, kNone, "level4-room"},
    {5, {550.141f, 337.99997f},    {83.661804f, 76},         sceneOf<TrackterCleaningScene>(), 0, sceneOf<TruckRunningScene>(), "level5-tractor"},
    {6, {328.73242f, 329},         {91.26761f, 80.00003f},   sceneOf<ShopScene>(),            3, kNone, "level6-shop"},
    {7, {103.943695f, 428.00003f}, {117.46478f, 104.00003f}, sceneOf<PlantingScene>(),        0, kNone, "level7-planting"},
    {8, {479.99994f, 517},         {76.61972f, 69.000015f},  sceneOf<CowWashScene>(),         4, kNone, "level8-cow"},
    {9, {751.26764f, 501},         {94.64801f, 81},          sceneOf<CakeScene>(),            0, kNone, "level9-cake"},
};
// clang-format on

} // namespace

namespace levels {

std::span<const LevelRow> all() { return kLevels; }

// Rows must stay in number order without gaps: find(9) gives kLevels[8], while 0 and 10 give
// nullptr.
const LevelRow* find(int n) { return n >= 1 && n <= kCount ? &kLevels[n - 1] : nullptr; }

// Zero is shared by several rows and identifies none, so it matches nothing; 3 gives the row of
// level 6.
const LevelRow* bySceneNum(int sceneNum) {
    for (const auto& row : kLevels)
        if (row.sceneNum != 0 && row.sceneNum == sceneNum)
            return &row;
    return nullptr;
}

bool available(int n) {
    const LevelRow* row = find(n);
    return row && row->scene.create;
}

} // namespace levels

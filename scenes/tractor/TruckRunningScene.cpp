/*
 * Builds the countryside from one table of rows and then sets it in motion with endlessly
 * repeating actions; no touch or update code is involved. The rows give each sprite its picture,
 * parent, depth and place, and the wheels get their turning there too. init() must finish the
 * build before startTheDrive(), which reads the sprites' positions and sizes to work out their
 * moves. Wheels and birds are children of other sprites, so their places are in the parent's space
 * and they travel with it. The tractor's own action also serves as the scene's clock: when its
 * move ends, it calls goToSelectionScene().
 */
#include "TruckRunningScene.h"

#include "actions/Action.h"
#include "common/Stage.h"
#include "scenes/menus/SelectionScene.h"

#include <string>
#include <vector>

namespace {

using namespace stage;
using D = TruckRunningScene;

// One drift to the right, shared by the clouds, birds, cart and dog; y is 0, so they keep their
// height.
constexpr Vec2 kDrift{100, 0};
constexpr double kCloudSeconds = 6;
constexpr double kDriftSeconds = 4;
constexpr double kWingSeconds = 1;
constexpr double kCartFrameSeconds = 0.5;
constexpr double kDogFrameSeconds = 0.2;
// Nine dog frames at 0.2 s make 1.8 s, so the frames and the step end together. Change this with
// the frame time or the number of frames.
constexpr double kDogStrideSeconds = 1.8;
// The height matches the tractor's row in the table, which keeps the drive level. From x 0 to 1200
// in 6 s is 200 points a second.
constexpr Vec2 kDriveEnd{1200, 206};
constexpr double kDriveSeconds = 6;

// The front landscape is drawn over the sky, the hills, the clouds and the cart, and under
// the dog and the tractor. The tractor drives on the near road, low enough that the buffalo
// cart on the far lane shows over its roof; the third cloud sails high in the middle, so
// neither bird is ever behind a cloud.
// clang-format off
const Row<D> kCountryside[] = {
    {&D::landscapeFront, picture("RoruravEdu/tracter ok scene/bg/1.png"), nullptr, 2, {479.7183f, 318}, kCentre, kShown, still()},
    {&D::skySprite, picture("RoruravEdu/tracter ok scene/bg/sky.png"), nullptr, 0, {479.71823f, 319}, kCentre, kShown, still()},
    {&D::landscapeBack, picture("RoruravEdu/tracter ok scene/bg/2.png"), nullptr, 1, {479.71844f, 331}, kCentre, kShown, still()},
    {&D::clouds, picture("RoruravEdu/tracter ok scene/bg/cloud.png"), nullptr, 1, {170.7042f, 550}, kCentre, kShown, still()},
    {&D::clouds, picture("RoruravEdu/tracter ok scene/bg/cloud.png"), nullptr, 1, {316.9014f, 510}, kCentre, kShown, still()},
    {&D::clouds, picture("RoruravEdu/tracter ok scene/bg/cloud.png"), nullptr, 1, {600, 578}, kCentre, kShown, still()},
    {&D::birds, picture("RoruravEdu/tracter ok scene/bg/bird/2.png"), &D::skySprite, 1, {767.8873f, 528}, kCentre, kShown, still()},
    {&D::birds, picture("RoruravEdu/tracter ok scene/bg/bird/2.png"), &D::skySprite, 1, {553.23944f, 484}, kCentre, kShown, still()},
    {&D::buffaloCart, picture("RoruravEdu/tracter ok scene/bg/BUFFALO/1.png"), nullptr, 1, {690, 372}, kCentre, kShown, still()},
    {&D::cartWheel, picture("RoruravEdu/tracter ok scene/bg/BUFFALO/WHEEL.png"), &D::buffaloCart, 1, {47.887344f, 22}, kCentre, kShown, turn(360, 1)},
    {&D::tractorSprite, picture("RoruravEdu/tracter ok scene/tractor/tractor.png"), nullptr, 5, {0, 206}, kCentre, kShown, still()},
    {&D::frontWheel, picture("RoruravEdu/tracter ok scene/tractor/2.png"), &D::tractorSprite, 1, {320.56f, 10}, kCentre, kShown, turn(360, 1)},
    {&D::backWheel, picture("RoruravEdu/tracter ok scene/tractor/1.png"), &D::tractorSprite, 1, {83.94f, 36}, kCentre, kShown, turn(360, 1)},
    {&D::dogSprite, picture("RoruravEdu/tracter ok scene/bg/dog/1.png"), nullptr, 3, {0, 222}, kCentre, kShown, still()},
};
// clang-format on

const std::vector<std::string> kWingFrames{"RoruravEdu/tracter ok scene/bg/bird/2.png",
                                           "RoruravEdu/tracter ok scene/bg/bird/3.png"};
const std::vector<std::string> kCartFrames{
    "RoruravEdu/tracter ok scene/bg/BUFFALO/1.png", "RoruravEdu/tracter ok scene/bg/BUFFALO/2.png",
    "RoruravEdu/tracter ok scene/bg/BUFFALO/3.png", "RoruravEdu/tracter ok scene/bg/BUFFALO/4.png",
    "RoruravEdu/tracter ok scene/bg/BUFFALO/5.png", "RoruravEdu/tracter ok scene/bg/BUFFALO/6.png"};
const std::vector<std::string> kDogFrames{
    "RoruravEdu/tracter ok scene/bg/dog/1.png", "RoruravEdu/tracter ok scene/bg/dog/2.png",
    "RoruravEdu/tracter ok scene/bg/dog/3.png", "RoruravEdu/tracter ok scene/bg/dog/4.png",
    "RoruravEdu/tracter ok scene/bg/dog/5.png", "RoruravEdu/tracter ok scene/bg/dog/6.png",
    "RoruravEdu/tracter ok scene/bg/dog/7.png", "RoruravEdu/tracter ok scene/bg/dog/8.png",
    "RoruravEdu/tracter ok scene/bg/dog/9.png"};

// One run of the frames, every frame cut to the size of the sprite that shows the first.
engine::ActionPtr framesOnce(const engine::Sprite& sprite, const std::vector<std::string>& files, double seconds) {
    // The size is read now, so call this while the sprite still shows its first picture.
    const engine::Size size = sprite.getContentSize();
    const engine::Rect frame(0, 0, size.width, size.height);
    return engine::Animate::create(engine::Animation::createWithFiles(files, static_cast<float>(seconds), &frame));
}

// The frames together with a move, repeated forever.
void runForever(engine::Sprite& sprite, const engine::ActionPtr& frames, const engine::ActionPtr& move) {
    // A Spawn lasts as long as its longer part, so each repeat waits for both: the cart's six
    // frames take 3 s, but its 4 s move sets the cycle.
    sprite.runAction(engine::RepeatForever::create(engine::Spawn::create(frames, move)));
}

} // namespace

bool TruckRunningScene::init() {
    if (!initFrame())
        return false;
    // Several rows fill the same list, so both lists start empty to keep cloud n and bird n at
    // index n - 1.
    clouds.clear();
    birds.clear();
    build(*this, *this, kCountryside);
    startTheDrive();
    return true;
}

void TruckRunningScene::startTheDrive() {
    using namespace engine;
    // The target is worked out once from the place in the table: the first cloud goes from x 170.7
    // to 270.7 and stays there.
    for (const auto& cloud : clouds)
        cloud->runAction(MoveTo::create(kCloudSeconds, cloud->getPosition() + kDrift));
    // Needs at least one bird row in the table. Both birds show the same picture, so the first
    // one's size serves for both.
    const engine::Sprite& firstBird = *birds.front();
    for (const auto& bird : birds)
        runForever(*bird, framesOnce(firstBird, kWingFrames, kWingSeconds),
                   MoveTo::create(kDriftSeconds, bird->getPosition() + kDrift));
    runForever(*buffaloCart, framesOnce(*buffaloCart, kCartFrames, kCartFrameSeconds),
               MoveTo::create(kDriftSeconds, buffaloCart->getPosition() + kDrift));
    // MoveBy adds 100 points on each repeat, so the dog keeps advancing, about 333 points in the
    // tractor's 6 s. The birds and the cart use MoveTo with a fixed target, so their later repeats
    // only play the frames in place.
    runForever(*dogSprite, framesOnce(*dogSprite, kDogFrames, kDogFrameSeconds),
               MoveBy::create(kDogStrideSeconds, kDrift));
    // The call comes after the move in the sequence, so the scene is left only once the tractor
    // has reached its end point.
    tractorSprite->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(kDriveSeconds, kDriveEnd), CallFunc::create([this] { goToSelectionScene(); }))));
}

void TruckRunningScene::goToSelectionScene() {
    // The tractor's sequence repeats forever and can call this again while the scene is still
    // alive; the flag lets only the first call leave. It is set before leaveLevel(), so a call
    // made during the leaving returns too.
    if (leaving_)
        return;
    leaving_ = true;
    leaveLevel(LeaveSound::StopMusic);
}

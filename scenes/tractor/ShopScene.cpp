#include "ShopScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "common/Stage.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>

namespace {

using namespace stage;
using S = ShopScene;

constexpr int kCartZ = 1;
constexpr int kGoodsZ = 2;
constexpr int kHandZ = 2;
constexpr int kCartFrontZ = 3;
constexpr float kHandTurn = 45;
constexpr float kWave = 50;
constexpr double kWaveSeconds = 1;
constexpr unsigned kWaves = 2;
constexpr double kHandShownSeconds = 5;
constexpr double kHandFadeSeconds = 1;

constexpr const char* kHand = "Indicators/hand.png";
constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";

// The milk, the carrots and the eggs stand on the shelf, the bread, the bananas and the cheese
// on the market stand in front of it. Each hand waits up and to the right of its good, so that
// turned to point down-left its fingertip is just above the good's top, and sways over it
// without covering it; the lower goods lie low enough that their hands keep under the shelf.
// clang-format off
const Row<S> kShop[] = {
    {&S::backgroundSprite, picture("Shop/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&S::shopItems, picture("Shop/pick up items/1.png"), nullptr, kGoodsZ, {367.3237f, 406}, kCentre, {.tag = 1}, still()},
    {&S::shopItems, picture("Shop/pick up items/2.png"), nullptr, kGoodsZ, {440, 190}, kCentre, {.tag = 2}, still()},
    {&S::shopItems, picture("Shop/pick up items/3.png"), nullptr, kGoodsZ, {575, 188}, kCentre, {.tag = 3}, still()},
    {&S::shopItems, picture("Shop/pick up items/4.png"), nullptr, kGoodsZ, {700, 176}, kCentre, {.tag = 4}, still()},
    {&S::shopItems, picture("Shop/pick up items/5.png"), nullptr, kGoodsZ, {494.92957f, 373}, kCentre, {.tag = 5}, still()},
    {&S::shopItems, picture("Shop/pick up items/6.png"), nullptr, kGoodsZ, {626.76044f, 373}, kCentre, {.tag = 6}, still()},
    {&S::cartSprite, picture("Shop/cart/1.png"), nullptr, kCartZ, {203.38026f, 147}, kCentre, kShown, still()},
    {&S::cartFront, picture("Shop/cart/front.png"), nullptr, kCartFrontZ, {204.22534f, 149}, kCentre, kShown, still()},
    {&S::hintHands, picture(kHand), nullptr, kHandZ, {407, 506}, kCentre, kShown, still()},
    {&S::hintHands, picture(kHand), nullptr, kHandZ, {535, 440}, kCentre, kShown, still()},
    {&S::hintHands, picture(kHand), nullptr, kHandZ, {667, 440}, kCentre, kShown, still()},
    {&S::hintHands, picture(kHand), nullptr, kHandZ, {480, 270}, kCentre, kShown, still()},
    {&S::hintHands, picture(kHand), nullptr, kHandZ, {615, 266}, kCentre, kShown, still()},
    {&S::hintHands, picture(kHand), nullptr, kHandZ, {735, 242}, kCentre, kShown, still()},
};
// clang-format on

// Where good n lies in the cart, at index n - 1.
constexpr Vec2 kCartPlaces[ShopScene::kGoodsCount] = {
    {213.52084f, 185}, {249.85915f, 179}, {279.4366f, 172}, {155.21118f, 197}, {225.3521f, 161}, {167.8872f, 152},
};

} // namespace

bool ShopScene::init() {
    if (!initFrame())
        return false;
    // The counters and vectors are reset before the build, because the rows add to shopItems and
    // hintHands and good n is looked for at index n - 1.
    placedCount = 0;
    isDragging = false;
    shopItems.clear();
    hintHands.clear();
    build(*this, *this, kShop);
    waveTheHands();
    return true;
}

// Every hand turns to point down-left at its good, waves beside it twice and fades away.
void ShopScene::waveTheHands() {
    using namespace engine;
    // The three actions on a hand run side by side. The turn takes no time; the waving lasts 2 x
    // (1 + 1) = 4 seconds; the fade starts after 5 and ends after 6. A hand at x 454 swings to
    // 504, then to 404, and after the second wave rests at 404 until it fades.
    for (const auto& hand : hintHands) {
        const Vec2 at = hand->getPosition();
        hand->runAction(RotateBy::create(0, kHandTurn));
        hand->runAction(Repeat::create(Sequence::create(MoveTo::create(kWaveSeconds, {at.x + kWave, at.y}),
                                                        MoveTo::create(kWaveSeconds, {at.x - kWave, at.y})),
                                       kWaves));
        hand->runAction(Sequence::create(DelayTime::create(kHandShownSeconds), FadeOut::create(kHandFadeSeconds)));
    }
}

bool ShopScene::onTouchBegan(const engine::Touch& touch) {
    if (leaving_)
        return true;
    const Vec2 point = touch.getLocation();
    // Every good under the finger clicks; the last of them in list order is taken.
    for (std::size_t i = 0; i < shopItems.size(); ++i) {
        if (!isPicked(*shopItems[i], point))
            continue;
        playEffect(kClick);
        shopItems[i]->setTag(static_cast<int>(i) + 1);
        isDragging = true;
        selectedItem = shopItems[i];
        selectedIndex_ = i;
    }
    return true;
}

void ShopScene::onTouchMoved(const engine::Touch& touch) {
    // After a drop selectedItem stays set until the release, but isDragging is false, so further
    // moves of the same finger leave the good in its place.
    if (leaving_ || !selectedItem || !isDragging)
        return;
    const Vec2 point = keptOnScreen(touch.getLocation(), origin, visibleSize);
    selectedItem->setPosition(point);
    // Tested after the good has moved, so the drop happens during the drag and does not wait for
    // the release.
    if (overlaps(*selectedItem, *cartFront))
        dropIntoCart(point);
}

void ShopScene::dropIntoCart(Vec2 point) {
    if (selectedIndex_ < std::size(kCartPlaces))
        selectedItem->setPosition(kCartPlaces[selectedIndex_]);
    burstAt(*starParticle, point);
    placedCount += 1;
    isDragging = false;
    playEffect(kSparkle);
}

void ShopScene::onTouchEnded(const engine::Touch&) {
    if (leaving_)
        return;
    selectedItem = nullptr;
    // Six or more: a drop made during a cancelled touch counts too, and the next release ends
    // the level.
    if (placedCount >= kGoodsCount)
        goToSelectionScene();
}

void ShopScene::onTouchCancelled(const engine::Touch&) {}

void ShopScene::goToSelectionScene() {
    if (leaving_)
        return;
    leaving_ = true;
    leaveLevel(LeaveSound::StopMusic);
}

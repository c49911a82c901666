#include "ReadyScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <string>

int ReadyScene::i = 0;

namespace {

using engine::Vec2;

constexpr int kThingCount = 9;
constexpr int kSuitcaseZ = 1;
constexpr int kHintZ = 3;
constexpr int kThingZ = 6;
constexpr int kHatZ = 5; // the hat lies under dad's tie until it has once been let go
constexpr int kFrontZ = 10;
constexpr double kHintStepSeconds = 3;
constexpr double kHintFadeSeconds = 1;
constexpr double kHintShownSeconds = 3;
constexpr int kOpenedLevel = 4;

constexpr const char* kBackground = "ReadyScene/bg.png";
constexpr const char* kFront = "ReadyScene/suitcase/front.png";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";

// Dad's, the kid's and mom's suitcase, in the order a dragged thing tries them.
struct SuitcaseRow {
    const char* picture;
    Vec2 position;
    Vec2 frontPosition;
    Vec2 burst; // where the star burst celebrates a drop
};

constexpr SuitcaseRow kSuitcases[3] = {
    {"ReadyScene/suitcase/1.png", {257.4648f, 92.999985f}, {256.9014f, 90.99994f}, {302.25354f, 76.00003f}},
    {"ReadyScene/suitcase/2.png", {504.22516f, 97}, {504.50705f, 94}, {465.3524f, 105.000015f}},
    {"ReadyScene/suitcase/3.png", {746.1971f, 95.00003f}, {746.1971f, 94.999985f}, {695.2112f, 57.000015f}},
};

// Thing n at index n - 1: where it waits, whose it is, where its packed picture lies.
struct ThingRow {
    Vec2 home;
    int owner; // index into kSuitcases
    Vec2 packed;
    int packedZ;
};

constexpr int kDad = 0;
constexpr int kKid = 1;
constexpr int kMom = 2;

constexpr ThingRow kThings[kThingCount] = {
    {{893.80286f, 210.00002f}, kDad, {302.25354f, 76.00003f}, 7},
    {{856.6197f, 204.99998f}, kMom, {695.2112f, 57.000015f}, 6},
    {{667.324f, 254.99998f}, kDad, {310.1408f, 87}, 6},
    {{576.90137f, 294}, kKid, {465.3524f, 105.000015f}, 6},
    {{399.4366f, 229.00002f}, kKid, {519.4369f, 80.000046f}, 6},
    {{376.61972f, 189.00003f}, kMom, {735.7748f, 94.00003f}, 6},
    {{277.7465f, 290}, kKid, {475.49298f, 70.999985f}, 6},
    {{159.43665f, 290}, kMom, {767.04224f, 82.00003f}, 6},
    {{65.63382f, 242.00002f}, kDad, {221.97194f, 62.000107f}, 6},
};

constexpr Vec2 kHintPositions[kThingCount] = {
    {298.87326f, 124.00003f}, {786.47894f, 122.999985f}, {296.33813f, 121.00003f},
    {547.3239f, 129.00003f},  {544.78876f, 127.00003f},  {297.18307f, 123.00003f},
    {784.7888f, 128.99994f},  {786.4788f, 128.00002f},   {543.94366f, 126.000015f},
};

// The bubbles that fade in together (dad's, the kid's, mom's), by hint step modulo 3.
constexpr int kHintGroups[3][3] = {{1, 4, 2}, {3, 5, 7}, {6, 9, 8}};

std::string thingPicture(int n) { return "ReadyScene/reaaraning  items/" + std::to_string(n) + ".png"; }
std::string hintPicture(int n) { return "ReadyScene/reaaraning  items/hints/" + std::to_string(n) + ".png"; }
std::string packedPicture(int n) { return "ReadyScene/suitcase/SuitcaseItems/" + std::to_string(n) + ".png"; }

const ThingRow& thing(int n) { return kThings[n - 1]; }

} // namespace

bool ReadyScene::init() {
    if (!initFrame())
        return false;
    packedCount = 0;
    isDragging = false;
    isHolding = false;

    background = engine::Sprite::create(kBackground);
    background->setPosition(visibleSize.width / 2 + origin.x, visibleSize.height / 2 + origin.y);
    addChild(background, 0);

    std::shared_ptr<engine::Sprite>* bodies[3] = {&dadSuitcase, &kidSuitcase, &momSuitcase};
    for (int s = 0; s < 3; ++s) {
        auto body = engine::Sprite::create(kSuitcases[s].picture);
        body->setPosition(kSuitcases[s].position);
        addChild(body, kSuitcaseZ);
        *bodies[s] = body;
    }
    std::shared_ptr<engine::Sprite>* fronts[3] = {&dadSuitcaseFront, &kidSuitcaseFront, &momSuitcaseFront};
    for (int s = 0; s < 3; ++s) {
        auto front = engine::Sprite::create(kFront);
        front->setPosition(kSuitcases[s].frontPosition);
        addChild(front, kFrontZ);
        *fronts[s] = front;
    }

    for (int n = 1; n <= kThingCount; ++n) {
        auto item = engine::Sprite::create(thingPicture(n));
        addChild(item, kThingZ);
        item->setTag(n);
        looseItems.push_back(item);
    }
    for (int n = 1; n <= kThingCount; ++n)
        looseItems[static_cast<std::size_t>(n - 1)]->setPosition(thing(n).home);
    looseItems[1]->setLocalZOrder(kHatZ);

    for (int n = 1; n <= kThingCount; ++n) {
        auto hint = engine::Sprite::create(hintPicture(n));
        addChild(hint, kHintZ);
        hint->setTag(n);
        hintPictures.push_back(hint);
    }
    for (int n = 1; n <= kThingCount; ++n) {
        hintPictures[static_cast<std::size_t>(n - 1)]->setPosition(kHintPositions[n - 1]);
        hintPictures[static_cast<std::size_t>(n - 1)]->setOpacity(0);
    }

    movement();
    return true;
}

void ReadyScene::movement() {
    i += 1;
    for (int n : kHintGroups[i % 3]) {
        hintPictures[static_cast<std::size_t>(n - 1)]->runAction(engine::Sequence::create(
            engine::FadeIn::create(kHintFadeSeconds), engine::DelayTime::create(kHintShownSeconds),
            engine::FadeOut::create(kHintFadeSeconds)));
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kHintStepSeconds),
                                       engine::CallFunc::create([this] { movement(); })));
}

engine::Sprite* ReadyScene::suitcase(int s) const {
    const std::shared_ptr<engine::Sprite>* bodies[3] = {&dadSuitcase, &kidSuitcase, &momSuitcase};
    return bodies[s]->get();
}

bool ReadyScene::onTouchBegan(const engine::Touch& touch) {
    if (isHolding)
        return true;
    const Vec2 point = touch.getLocation();
    for (const auto& item : looseItems) {
        if (isPicked(*item, point)) {
            selectedItem = item;
            isDragging = true;
            isHolding = true;
            break;
        }
    }
    return true;
}

void ReadyScene::onTouchMoved(const engine::Touch& touch) {
    if (!selectedItem || !isDragging)
        return;
    selectedItem->setPosition(touch.getLocation());
    // Dad's, the kid's, then mom's suitcase; only the owner's takes the thing.
    for (int s = 0; s < 3; ++s) {
        // Taking the thing clears the selection (and the ninth one empties the scene).
        if (!selectedItem)
            return;
        const int n = selectedItem->getTag();
        if (thing(n).owner != s || !overlaps(*selectedItem, *suitcase(s)))
            continue;
        starParticle->setPosition(kSuitcases[s].burst);
        starParticle->resetSystem();
        playEffect(kSparkle);
        isDragging = false;
        isHolding = false;
        selectedItem->setVisible(false);
        if (s == kDad)
            createItemsForDad(n);
        else if (s == kKid)
            createItemsForKid(n);
        else
            createItemsForMom(n);
    }
}

void ReadyScene::onTouchEnded(const engine::Touch&) {
    if (!selectedItem || !isDragging)
        return;
    selectedItem->setPosition(thing(selectedItem->getTag()).home);
    selectedItem->setLocalZOrder(kThingZ);
    selectedItem = nullptr;
    isDragging = false;
    isHolding = false;
}

void ReadyScene::onTouchCancelled(const engine::Touch&) {}

void ReadyScene::createItemsForDad(int n) { pack(kDad, n); }
void ReadyScene::createItemsForMom(int n) { pack(kMom, n); }
void ReadyScene::createItemsForKid(int n) { pack(kKid, n); }

void ReadyScene::pack(int s, int n) {
    if (n < 1 || n > kThingCount)
        return;
    auto packed = engine::Sprite::create(packedPicture(n));
    addChild(packed, kThingZ);
    if (thing(n).owner == s) {
        packed->setPosition(thing(n).packed);
        if (thing(n).packedZ != kThingZ)
            packed->setLocalZOrder(thing(n).packedZ);
    }
    selectedItem = nullptr;
    isDragging = false;
    packedCount += 1;
    if (packedCount == kThingCount)
        goToSelectionScene();
}

void ReadyScene::goToSelectionScene() {
    SelectionScene::level = kOpenedLevel;
    handOver(LeaveSound::StartLevelMusic, SelectionScene::createScene, engine::TransitionKind::Fade, 2);
}

/*
 * Runs the steps scenes share at both ends of their life. initFrame() applies the scene's
 * SceneValues in a fixed order and finally connects touches to the virtual handlers. leaveLevel()
 * picks the next scene from the level table and gives it to handOver(), which settles the sound,
 * empties this scene and replaces it.
 */
#include "SceneFrame.h"

#include "HostBridge.h"
#include "Levels.h"

namespace {

constexpr int kBackKey = 6;
constexpr const char* kLevelMusic = "Sounds/TruckCleaningSceneMusic.wav";
constexpr double kLevelLeaveSeconds = 2;

} // namespace

void SceneFrame::showAddBanner() { HostBridge::call("showAddBanner"); }

void SceneFrame::hideAddBanner() { HostBridge::call("hideAddBanner"); }

// A null address becomes an empty string, and the request still goes to the host.
void SceneFrame::openURL(const char* address) { HostBridge::openURL(address ? address : ""); }

unsigned SceneFrame::playEffect(const char* file) {
    return engine::Director::get().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SceneFrame::createStarParticals() {
    starParticle = engine::ParticleSystem::create(std::string(values_.starFile));
    // Size and origin come from the director, since initFrame() calls this before it fills
    // visibleSize and origin.
    const auto size = engine::Director::get().getVisibleSize();
    const auto o = engine::Director::get().getVisibleOrigin();
    starParticle->setPosition(size.width / 2 + o.x, size.height / 2 + o.y);
    addChild(starParticle, 20);
    // The burst is attached but stopped, so it stays idle until a scene restarts it through
    // starParticle.
    starParticle->stopSystem();
}

bool SceneFrame::initFrame() {
    // A failure here returns before the banner, music or listener is touched.
    if (!Layer::init())
        return false;
    auto& director = engine::Director::get();
    if (values_.banner == SceneValues::Banner::Show)
        showAddBanner();
    else
        hideAddBanner();
    setKeyboardEnabled(true);
    if (!values_.music.empty())
        director.audio().playBackgroundMusic(std::string(values_.music), values_.musicLoops);
    if (!values_.starFile.empty())
        createStarParticals();
    visibleSize = director.getVisibleSize();
    origin = director.getVisibleOrigin();
    if (values_.touchListener)
        wireTouches();
    return true;
}

void SceneFrame::wireTouches() {
    // The lambdas call virtual methods, so a derived scene only overrides the handlers it needs;
    // the default onTouchBegan returns false.
    auto listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](const engine::Touch& t) { onTouchCancelled(t); };
    engine::Director::get().eventDispatcher().addTouchListener(listener, this);
}

void SceneFrame::onKeyReleased(int keyCode) {
    if (keyCode == kBackKey)
        HostBridge::call("showExitDialogue");
    engine::Director::get().log("You pressed back button");
}

void SceneFrame::leaveLevel(LeaveSound sound, engine::TransitionKind transition) {
    const LevelRow* row = levels::playedIn(values_.className);
    // Only the first scene of a two-scene level matches here, and it leaves without writing
    // progress. The second scene has another class name, so it falls through and opens the next
    // level.
    if (row && row->nextScene.create && values_.className == row->scene.className) {
        handOver(sound, row->nextScene.create, transition, kLevelLeaveSeconds);
        return;
    }
    // A scene that belongs to no level writes no progress but still returns to the map.
    if (row)
        levels::openLevel(row->opens);
    handOver(sound, levels::createLevelMap, transition, kLevelLeaveSeconds);
}

void SceneFrame::handOver(LeaveSound sound, const std::function<std::shared_ptr<engine::Scene>()>& next,
                          engine::TransitionKind transition, double seconds) {
    auto& director = engine::Director::get();
    auto& audio = director.audio();
    switch (sound) {
    case LeaveSound::StopMusic:
        audio.stopBackgroundMusic();
        break;
    case LeaveSound::StopMusicAndEffects:
        audio.stopBackgroundMusic();
        audio.stopAllEffects();
        break;
    case LeaveSound::StartLevelMusic:
        audio.playBackgroundMusic(kLevelMusic, true);
        break;
    case LeaveSound::None:
        break;
    }
    // This scene may be destroyed by the replacement below: keep it alive to the end.
    auto keep = shared_from_this();
    // Children go before the purge, so their hold on cached pictures is released first; next()
    // runs after both, so what it loads is not purged.
    removeAllChildrenWithCleanup(true);
    director.purgeCachedData();
    auto scene = next();
    director.replaceScene(scene, transition, seconds);
}

#pragma once

#include "director/Director.h"
#include "events/Touch.h"
#include "nodes/Scene.h"
#include "particles/ParticleSystem.h"

#include <functional>
#include <memory>
#include <new>
#include <string_view>

// What a scene class sets up in its first steps: its banner, its background music, its star
// burst, whether it takes touches through a one-by-one listener.
struct SceneValues {
    enum class Banner { Show, Hide };
    std::string_view className;
    Banner banner;
    std::string_view music; // empty: no music
    bool musicLoops;
    std::string_view starFile; // empty: no star burst
    bool touchListener;
};

// What a scene does with the sound when it leaves.
enum class LeaveSound { None, StopMusic, StopMusicAndEffects, StartLevelMusic };

// The frame every scene class shares: the set-up prologue, the banner and URL calls into the
// host, the back key, the touch wiring, the star burst and the hand-over to the next scene.
class SceneFrame : public engine::Layer {
public:
    void showAddBanner();
    void hideAddBanner();
    void openURL(const char* address);
    void createStarParticals();

    // Back key (6): the host's exit dialog. Every key: the log line.
    void onKeyReleased(int keyCode) override;

    virtual bool onTouchBegan(const engine::Touch&) { return false; }
    virtual void onTouchMoved(const engine::Touch&) {}
    virtual void onTouchEnded(const engine::Touch&) {}
    virtual void onTouchCancelled(const engine::Touch&) {}

    const SceneValues& values() const { return values_; }

    std::shared_ptr<engine::ParticleSystem> starParticle;

protected:
    explicit SceneFrame(const SceneValues& values) : values_(values) {}

    // The base layer's set-up and the prologue: banner, key handling, music, star burst,
    // visible size and origin, touch wiring. False only when the base layer fails.
    bool initFrame();
    void wireTouches();

    // A level's scene is done. The first scene of a level with two hands over to the second;
    // otherwise the level is finished: the level it opens (its row of the level table) is
    // written into the level map's level and the map comes back. The sound handling first,
    // then a 2 s transition.
    void leaveLevel(LeaveSound sound, engine::TransitionKind transition = engine::TransitionKind::Fade);

    // The hand-over: the sound handling, every child removed with clean-up, cached pictures
    // purged, then the next scene created (its whole set-up runs now) and put in place through
    // the transition. The caller writes its progress value before or after.
    void handOver(LeaveSound sound, const std::function<std::shared_ptr<engine::Scene>()>& next,
                  engine::TransitionKind transition, double seconds);
    // Plays a stock effect once with the game's usual pitch, pan and gain.
    static unsigned playEffect(const char* file);

    engine::Size visibleSize;
    engine::Vec2 origin;

private:
    const SceneValues& values_;
};

// Adds the factories to a scene class: createScene() makes an engine scene holding one
// instance made by create(), which runs its set-up and gives nothing back if that fails.
template <class Derived>
class SceneClass : public SceneFrame {
public:
    static std::shared_ptr<engine::Scene> createScene() {
        auto scene = engine::Scene::create(std::string(Derived::kValues.className));
        engine::Director::get().trace().write(engine::TraceEvent("create").add("class", Derived::kValues.className));
        if (auto layer = Derived::create())
            scene->addChild(layer);
        return scene;
    }

    static std::shared_ptr<Derived> create() {
        std::shared_ptr<Derived> object(new (std::nothrow) Derived());
        if (!object || !object->init())
            return nullptr;
        return object;
    }

protected:
    SceneClass() : SceneFrame(Derived::kValues) {}
};

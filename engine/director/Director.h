#pragma once

#include "actions/ActionManager.h"
#include "assets/AssetPaths.h"
#include "assets/TextureCache.h"
#include "audio/Audio.h"
#include "automation/Trace.h"
#include "director/Transition.h"
#include "director/View.h"
#include "events/EventDispatcher.h"
#include "math/Geometry.h"
#include "scheduler/Scheduler.h"
#include "util/Random.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class HostMethods;
class ImageCodec;
class RenderBackend;
class Scene;

enum class ResolutionPolicy { ExactFit };

// An input event waiting for the start of the next frame, in design points.
struct InputEvent {
    enum class Type { Down, Move, Up, Cancel, Key };
    Type type;
    int id = 0; // touch id, or key code for Key
    Vec2 location;
};

// Runs the game: one scene at a time, frames of a fixed step, transitions, input delivery,
// drawing, and the services every node reaches (timers, actions, events, pictures, sound,
// host, log, random numbers, trace).
class Director {
public:
    struct Services {
        RenderBackend* renderer = nullptr;
        ImageCodec* images = nullptr;
        AudioBackend* audio = nullptr;
        HostMethods* host = nullptr;
    };

    // Creates the one director (replacing any earlier one, for tests).
    static Director& create(const Services& services, const std::string& assetRoot);
    static Director& get();
    static bool exists();
    static void destroy();

    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- view --------------------------------------------------------------------------------
    View* getView() const { return view_.get(); }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getDesignSize() const { return designSize_; }
    void setAnimationInterval(double seconds) { interval_ = seconds > 0 ? seconds : interval_; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool shown) { displayStats_ = shown; }
    bool isDisplayStats() const { return displayStats_; }
    void setProjection2D() { projection2D_ = true; }
    bool isProjection2D() const { return projection2D_; }

    // --- scenes ------------------------------------------------------------------------------
    void runWithScene(const std::shared_ptr<Scene>& scene);
    // Replaces the running scene, at once or through a transition of the given length. A
    // replacement asked for during a transition ends that transition first.
    void replaceScene(const std::shared_ptr<Scene>& scene, TransitionKind transition = TransitionKind::None,
                      double duration = 0);
    Scene* getRunningScene() const { return running_.get(); }
    bool isTransitioning() const { return transition_ != nullptr; }

    // The frame loop stops in the background (no actions, timers, drawing).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // --- frames ------------------------------------------------------------------------------
    void queueInput(const InputEvent& event) { input_.push_back(event); }
    // One fixed step: input, timers, actions, transition, end-of-frame hooks. Nothing happens
    // while the loop is stopped.
    void runFrame();
    // Draws the current frame to the renderer's output (no present).
    void drawFrame();
    std::uint64_t frameNumber() const { return frame_; }
    double gameTime() const { return time_; }
    // Called at the end of every frame.
    void addEndOfFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }
    // A node tree drawn over every scene (the host's own windows). While modal, it takes every
    // touch; the scenes see none.
    void setOverlay(const std::shared_ptr<Scene>& overlay);
    void setOverlayModal(bool modal) { overlayModal_ = modal; }
    bool isOverlayModal() const { return overlayModal_; }
    // Gets key releases before the scene; returning true consumes the key.
    void setKeyInterceptor(std::function<bool(int)> interceptor) { keyInterceptor_ = std::move(interceptor); }

    // --- services ----------------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }
    AssetPaths& assetPaths() { return paths_; }
    TextureCache& textureCache() { return textures_; }
    Audio& audio() { return audio_; }
    Trace& trace() { return trace_; }
    Random& random() { return random_; }
    Random& particleRandom() { return particleRandom_; }
    HostMethods* host() const { return services_.host; }
    void setHost(HostMethods* host) { services_.host = host; }
    RenderBackend* renderer() const { return services_.renderer; }
    // Draws with another backend from now on (pictures are sent to it when next drawn).
    // The renderer, given later than the director was made (its driver started meanwhile).
    void setRenderer(RenderBackend* renderer) {
        services_.renderer = renderer;
        textures_.setMaxSide(renderer ? renderer->maxTextureSize() : 0);
    }
    ImageCodec* images() const { return services_.images; }
    void setAudioBackend(AudioBackend* backend) { audio_.setBackend(backend); }
    void seed(std::uint64_t seed);

    // Drops every cached picture no node uses.
    void purgeCachedData() { textures_.purge(); }
    // Writes a line to the log (standard error and the trace).
    void log(const std::string& text);
    // Writes the line only the first time the key (a broken file's name, say) is reported:
    // a file that is asked for again after a purge is not reported again.
    void logOnce(const std::string& key, const std::string& text);
    void setLogToStderr(bool enabled) { logToStderr_ = enabled; }

private:
    // Each drawn frame may spend this long sending new pictures to the renderer ahead of use.
    static constexpr double kUploadAheadSeconds = 0.004;

    Director(const Services& services, const std::string& assetRoot);
    void deliverInput();
    void finishTransition();
    void retire(const std::shared_ptr<Scene>& scene);
    void traceRunning(const Scene& scene);

    Services services_;
    std::shared_ptr<View> view_;
    Size designSize_{960, 640};
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool projection2D_ = false;
    bool animating_ = true;
    bool logToStderr_ = true;
    std::set<std::string> reported_;

    AssetPaths paths_;
    Trace trace_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    TextureCache textures_;
    Audio audio_;
    Random random_;
    Random particleRandom_;

    std::shared_ptr<Scene> running_;
    std::unique_ptr<Transition> transition_;
    std::uint64_t transitionStartFrame_ = 0;
    std::shared_ptr<Scene> overlay_;
    bool overlayModal_ = false;
    std::function<bool(int)> keyInterceptor_;
    std::shared_ptr<Texture> white_;

    std::deque<InputEvent> input_;
    std::map<int, std::pair<Vec2, Vec2>> fingers_; // touch id -> (start, previous location)
    std::vector<std::function<void()>> hooks_;
    std::uint64_t frame_ = 0;
    double time_ = 0;
};

// A random whole number in the closed range [low, high], from the director's seeded generator.
int randomInt(int low, int high);

} // namespace engine

/*
 * Drives the game frame by frame for tests, with a director whose trace goes to memory and whose
 * renderer, if asked for, draws offscreen. A test makes a harness, starts a scene, then sends
 * input; each input call queues an event and runs one frame, so time moves by the frames a test
 * asks for. Results are read back in three ways: parsed trace lines say what happened, walks of
 * the node tree say what is there, and pixels say what was drawn. The director is a single shared
 * instance, so one harness must be destroyed before the next is made.
 */
#include "GameHarness.h"

#include "app/GameApp.h"
#include "app/SceneRegistry.h"
#include "automation/Dump.h"
#include "scenes/FrameTestScenes.h"
#include "sdl/OffscreenRenderBackend.h"
#include "sdl/SdlImageCodec.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#ifndef QUILLMERE_ASSET_DIR
#error "QUILLMERE_ASSET_DIR must name the generated asset folder"
#endif

// An id stays in the set once its play is seen, so a later stop of that id, or a later stopAll,
// records a test failure without ending the count. The result includes plays that were cut off.
std::size_t GameHarness::countHeardToTheEnd(const std::vector<nlohmann::json>& effectEvents, const std::string& file) {
    std::set<unsigned> playing;
    std::size_t played = 0;
    for (const auto& e : effectEvents) {
        if (e["op"] == "play" && e["file"] == file) {
            playing.insert(e["id"].get<unsigned>());
            ++played;
        } else if (e["op"] == "stopAll" && !playing.empty()) {
            ADD_FAILURE() << file << " cut off by stopAll at frame " << e["f"];
        } else if (e["op"] == "stop" && playing.count(e["id"].get<unsigned>())) {
            ADD_FAILURE() << file << " (id " << e["id"] << ") stopped at frame " << e["f"];
        }
    }
    return played;
}

namespace {

// Visits a node before its children, in sorted order; findByAsset numbers its occurrences by this
// order.
void collect(engine::Node* node, const std::string& asset, std::vector<engine::Node*>& out) {
    if (node->assetName() == asset)
        out.push_back(node);
    for (engine::Node* child : node->sortedChildren())
        collect(child, asset, out);
}

} // namespace

std::string GameHarness::assetDir() { return QUILLMERE_ASSET_DIR; }

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(const Options& options) : options_(options) {
    // Flag 0 starts none of SDL's subsystems, such as video or audio.
    SDL_Init(0);
    codec_ = std::make_unique<platform::SdlImageCodec>();
    engine::Director::Services services;
    services.images = codec_.get();
    services.host = &host_;
    if (options.drawing) {
        backend_ = std::make_unique<platform::OffscreenRenderBackend>(960, 640);
        services.renderer = backend_.get();
    }
    auto& director = engine::Director::create(services, assetDir());
    director.setLogToStderr(false);
    director.trace().setOutput(&trace_, false);
    director.seed(options.seed);
    // The registry outlives a harness, so the scenes are registered once per process, however many
    // harnesses follow.
    static bool registered = false;
    if (!registered) {
        registerGameScenes(SceneRegistry::instance());
        registerFrameTestScenes(SceneRegistry::instance());
        registered = true;
    }
}

GameHarness::~GameHarness() {
    // The director goes first because it was given raw pointers to the backend and the codec.
    engine::Director::destroy();
    backend_.reset();
    codec_.reset();
}

void GameHarness::start(const std::string& className) {
    auto factory = SceneRegistry::instance().find(className);
    if (!factory)
        throw std::runtime_error("no scene class " + className);
    start(factory);
}

void GameHarness::start(const std::function<std::shared_ptr<engine::Scene>()>& factory) {
    // Progress is reset before the launch, so the scene's own set-up already runs after the reset.
    resetProgress();
    GameApp app;
    app.applicationDidFinishLaunching(factory);
}

void GameHarness::frames(int count) {
    for (int i = 0; i < count; ++i)
        director().runFrame();
}

// Rounds up to whole frames at 60 a second: 2.01 s is 120.6, so 121 frames. The small subtraction
// keeps a product that lands a hair above a whole number from costing an extra frame.
void GameHarness::seconds(double s) { frames(static_cast<int>(std::ceil(s * 60 - 1e-6))); }

void GameHarness::down(float x, float y, int id) {
    director().queueInput({engine::InputEvent::Type::Down, id, {x, y}});
    frames(1);
}

void GameHarness::move(float x, float y, int id) {
    director().queueInput({engine::InputEvent::Type::Move, id, {x, y}});
    frames(1);
}

void GameHarness::up(float x, float y, int id) {
    director().queueInput({engine::InputEvent::Type::Up, id, {x, y}});
    frames(1);
}

void GameHarness::cancel(float x, float y, int id) {
    director().queueInput({engine::InputEvent::Type::Cancel, id, {x, y}});
    frames(1);
}

void GameHarness::tap(float x, float y, int id) {
    down(x, y, id);
    up(x, y, id);
}

// Takes steps + 2 frames: one for the press, one for each move and one for the release. The last
// move already lands on the end point.
void GameHarness::drag(float x1, float y1, float x2, float y2, int steps, int id) {
    down(x1, y1, id);
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, id);
    }
    up(x2, y2, id);
}

void GameHarness::key(int code) {
    // A key event carries its code in the slot that touches use for the finger id.
    director().queueInput({engine::InputEvent::Type::Key, code, {}});
    frames(1);
}

std::string GameHarness::runningClass() {
    engine::Scene* s = scene();
    return s ? s->className() : std::string();
}

// The scene's first child, or null without a scene or children. The pointer doesn't own the node,
// so a test that needs it past a scene change must hold a shared pointer.
engine::Node* GameHarness::layer() {
    engine::Scene* s = scene();
    return s && !s->getChildren().empty() ? s->getChildren().front().get() : nullptr;
}

// Parses the whole trace again on each call, one JSON object a line.
std::vector<nlohmann::json> GameHarness::events() {
    std::vector<nlohmann::json> out;
    std::istringstream in(trace_.str());
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

std::vector<nlohmann::json> GameHarness::events(const std::string& kind) { return eventsSince(0, kind); }

// The mark indexes the whole trace, before filtering by kind. An empty kind matches every event,
// and a mark past the end gives an empty list.
std::vector<nlohmann::json> GameHarness::eventsSince(std::size_t mark, const std::string& kind) {
    auto all = events();
    std::vector<nlohmann::json> out;
    for (std::size_t i = mark; i < all.size(); ++i)
        if (kind.empty() || all[i]["ev"] == kind)
            out.push_back(all[i]);
    return out;
}

std::size_t GameHarness::countEffects(const std::vector<nlohmann::json>& effectEvents, const std::string& file) {
    std::size_t n = 0;
    for (const auto& e : effectEvents)
        if (e["op"] == "play" && e["file"] == file)
            ++n;
    return n;
}

namespace {

void collectDrawn(const engine::Node& node, std::set<std::string>& out) {
    // An invisible node hides its whole subtree, while zero opacity leaves out just the node
    // itself and its children are still visited.
    if (!node.isVisible())
        return;
    if (node.kind() == engine::NodeKind::Sprite && node.getOpacity() > 0)
        out.insert(node.assetName());
    for (engine::Node* child : node.sortedChildren())
        collectDrawn(*child, out);
}

} // namespace

// Children placed directly on the layer with a negative z order are skipped along with all below
// them; deeper nodes aren't checked for z.
std::set<std::string> GameHarness::drawnPictures() {
    std::set<std::string> out;
    if (engine::Node* root = layer())
        for (engine::Node* child : root->sortedChildren())
            if (child->getLocalZOrder() >= 0)
                collectDrawn(*child, out);
    return out;
}

// Occurrences count from 0 and must not be negative; one past the last match gives null.
engine::Node* GameHarness::findByAsset(const std::string& asset, int occurrence) {
    auto all = allByAsset(asset);
    return occurrence < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(occurrence)] : nullptr;
}

std::vector<engine::Node*> GameHarness::allByAsset(const std::string& asset) {
    std::vector<engine::Node*> out;
    if (scene())
        collect(scene(), asset, out);
    return out;
}

std::array<std::uint8_t, 4> GameHarness::pixelAt(float x, float y) { return pixelsAt({{x, y}}).front(); }

std::vector<std::array<std::uint8_t, 4>> GameHarness::pixelsAt(const std::vector<engine::Vec2>& points) {
    if (!backend_)
        throw std::runtime_error("the harness was made without drawing");
    // Draws the present state without running a frame, once for all the points.
    director().drawFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    backend_->readPixels(rgba, w, h);
    std::vector<std::array<std::uint8_t, 4>> pixels;
    for (const engine::Vec2 p : points) {
        const int px = std::clamp(static_cast<int>(p.x * static_cast<float>(w) / 960.0f), 0, w - 1);
        // Scene y grows upwards but pixel rows run downwards, hence the flip. At 960 by 640, the
        // point (100, 600) is column 100, row 40, byte 154000. A y of 0 gives row 640, which the
        // clamp brings back to 639.
        const int py = std::clamp(static_cast<int>((640.0f - p.y) * static_cast<float>(h) / 640.0f), 0, h - 1);
        const std::size_t i =
            (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 4;
        pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    }
    return pixels;
}

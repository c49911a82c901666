#pragma once

#include "director/Director.h"
#include "host/RecordingHost.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
class SdlImageCodec;
class OffscreenRenderBackend;
} // namespace platform

// Runs the game in the test process: a fresh director on the generated assets, the recording
// host, the trace collected in memory, optionally a drawn frame (the headless program's renderer). Input goes through
// the same queue the program's scripts use.
class GameHarness {
public:
    struct Options {
        bool drawing = false;
        std::uint64_t seed = 1;
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();

    // Resets the progress statics, launches the game in the scene (by class name, or the title
    // screen) as the program does.
    void start(const std::string& className = "MainScene");
    void start(const std::function<std::shared_ptr<engine::Scene>()>& factory);

    void frames(int count);
    void seconds(double s);
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(float x, float y, int id = 0);
    void tap(float x, float y, int id = 0);
    void drag(float x1, float y1, float x2, float y2, int steps = 20, int id = 0);
    void key(int code);

    engine::Director& director() { return engine::Director::get(); }
    host::RecordingHost& host() { return host_; }
    engine::Scene* scene() { return director().getRunningScene(); }
    std::string runningClass();
    // The game scene's layer (the running scene's only child).
    engine::Node* layer();

    // Every trace event so far, parsed; and those of one kind.
    std::vector<nlohmann::json> events();
    std::vector<nlohmann::json> events(const std::string& kind);
    // The events after the mark (for "what did this tap do").
    std::size_t mark() { return events().size(); }
    std::vector<nlohmann::json> eventsSince(std::size_t mark, const std::string& kind = {});

    // How many of these effect events play the file.
    static std::size_t countEffects(const std::vector<nlohmann::json>& effectEvents, const std::string& file);
    // How many times the file played, failing the test for every stop of one of its plays (by
    // its id, or of every effect) among the events given.
    static std::size_t countHeardToTheEnd(const std::vector<nlohmann::json>& effectEvents, const std::string& file);

    // First node in draw order showing the asset, in the running scene, or nullptr.
    engine::Node* findByAsset(const std::string& asset, int occurrence = 0);
    std::vector<engine::Node*> allByAsset(const std::string& asset);
    // The pictures the game layer shows: visible sprites that are not transparent, leaving out
    // what is tucked under the background (the layer's children below z 0 are drawn before it).
    std::set<std::string> drawnPictures();

    // Draws the current frame and reads the pixel at design point (x, y).
    std::array<std::uint8_t, 4> pixelAt(float x, float y);
    // Draws the current frame once and reads the pixels at these design points.
    std::vector<std::array<std::uint8_t, 4>> pixelsAt(const std::vector<engine::Vec2>& points);

    static std::string assetDir();

private:
    Options options_;
    host::RecordingHost host_;
    std::ostringstream trace_;
    std::unique_ptr<platform::SdlImageCodec> codec_;
    std::unique_ptr<platform::OffscreenRenderBackend> backend_;
};

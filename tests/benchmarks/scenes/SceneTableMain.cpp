// Frame costs scene by scene over the level walkthroughs, played headless as the program plays
// them, with every frame also drawn (through the offscreen GL renderer) and waited for:
//   build/bench/scenes [WALKTHROUGH...]      (default: every tests/walkthroughs/level*.script)
// prints, for each scene class, the logic and draw time per frame (p50, p99, worst) and how many
// of the pictures a frame draws are filtered (the others are laid texel for pixel and sampled
// nearest), then every hand-over: the frame in which a scene is created (logic and drawing
// together), and the worst frame of the 2.5 s from there on, which are paced at 60 frames a
// second as the window paces them (pictures decode and upload over the frames before the new
// scene is shown).
#include "app/GameSession.h"
#include "app/ProgramBackends.h"
#include "app/ProgramOptions.h"
#include "app/SceneRegistry.h"
#include "automation/Script.h"
#include "director/Director.h"
#include "nodes/Scene.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    // The result keeps its fraction of a millisecond, because the duration is held in a double
    // instead of the clock's whole ticks.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the values by copy, so sorting here leaves the caller's frames in the order they were
// played. No values give 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank without interpolating: 100 values at p = 0.99 give 98.01 + 0.5,
    // so index 98, and p = 1.0 gives index 99, the largest. With p from 0 to 1 the index stays
    // inside the vector.
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

struct SceneFrames {
    std::vector<double> logic;
    std::vector<double> draw;
    // Pictures drawn, by how the renderer sampled them.
    std::uint64_t nearest = 0;
    std::uint64_t filtered = 0;
};

// One frame in which a scene was created. `worstAfter` starts at 0 and is raised by the frames
// that follow.
struct HandOver {
    std::string script;
    std::string created;
    std::uint64_t frame;
    double logic;
    double draw;
    double worstAfter = 0;
};

// 150 frames at 60 a second make the 2.5 s named in the closing line of the report, so the two
// must change together.
constexpr int kPacedFrames = 150;
constexpr std::chrono::duration<double> kFrameTime(1.0 / 60.0);

// A walkthrough's header line "# NAME: VALUE", or nothing.
std::optional<std::string> header(const std::string& text, const std::string& name) {
    std::smatch match;
    const std::regex line("# " + name + ": *(\\w+)");
    if (!std::regex_search(text, match, line))
        return std::nullopt;
    return match[1].str();
}

bool play(const fs::path& walkthrough, std::map<std::string, SceneFrames>& scenes, std::vector<HandOver>& handOvers) {
    std::string text;
    std::string error;
    std::vector<engine::ScriptCommand> commands;
    if (!engine::ScriptParser::readFile(walkthrough.string(), text, error) ||
        !engine::ScriptParser::parse(text, walkthrough.string(), commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    ProgramOptions options;
    options.headless = true;
    options.script = walkthrough.string();
    // The walkthroughs' screenshots go where they bother nobody.
    options.shots = (fs::temp_directory_path() / "quillmere-scene-table-shots").string();
    options.start = header(text, "start").value_or("MainScene");
    if (const auto level = header(text, "level"))
        options.level = std::stoi(*level);
    resetProgress();
    const auto factory = SceneRegistry::instance().find(options.start);
    auto backends = ProgramBackends::open(true, {}, nullptr, error);
    if (!factory || !backends) {
        std::fprintf(stderr, "%s: cannot start %s %s\n", walkthrough.c_str(), options.start.c_str(), error.c_str());
        return false;
    }
    std::ostringstream trace;
    GameSession session(options, QUILLMERE_ASSET_DIR, backends->services(), &trace);
    if (!session.launch(factory, std::move(commands)))
        return false;
    auto& director = session.director();
    engine::RenderBackend& renderer = backends->renderer();
    // Opens the renderer and uploads what the first scene shows before the timing starts.
    director.drawFrame();
    renderer.finish();
    int pacedLeft = 0;
    const platform::GlRenderBackend* gl = backends->gl();
    while (session.runner().next(true) == engine::ScriptRunner::Next::Frame) {
        const auto samplingBefore = gl ? gl->sampling() : platform::GlRenderBackend::Sampling{};
        const std::size_t traceBefore = trace.str().size();
        const auto logicStart = Clock::now();
        director.runFrame();
        const double logic = millisecondsSince(logicStart);
        const auto drawStart = Clock::now();
        director.drawFrame();
        renderer.finish();
        const double draw = millisecondsSince(drawStart);
        engine::Scene* running = director.getRunningScene();
        SceneFrames& frames = scenes[running ? running->className() : "(none)"];
        frames.logic.push_back(logic);
        frames.draw.push_back(draw);
        if (gl) {
            frames.nearest += gl->sampling().nearest - samplingBefore.nearest;
            frames.filtered += gl->sampling().filtered - samplingBefore.filtered;
        }
        const std::string added = trace.str().substr(traceBefore);
        std::smatch created;
        static const std::regex create(R"re("ev":"create","class":"(\w+)")re");
        if (std::regex_search(added, created, create)) {
            handOvers.push_back(
                {walkthrough.filename().string(), created[1].str(), director.frameNumber(), logic, draw});
            pacedLeft = kPacedFrames + 1;
        }
        if (pacedLeft > 0) {
            --pacedLeft;
            if (pacedLeft < kPacedFrames)
                handOvers.back().worstAfter = std::max(handOvers.back().worstAfter, logic + draw);
            std::this_thread::sleep_until(logicStart + std::chrono::duration_cast<Clock::duration>(kFrameTime));
        }
    }
    return session.finish() == kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> walkthroughs;
    for (int i = 1; i < argc; ++i)
        walkthroughs.emplace_back(argv[i]);
    if (walkthroughs.empty()) {
        for (const auto& entry : fs::directory_iterator(fs::path(QUILLMERE_SOURCE_DIR) / "tests" / "walkthroughs"))
            if (entry.path().filename().string().starts_with("level") && entry.path().extension() == ".script")
                walkthroughs.push_back(entry.path());
        std::sort(walkthroughs.begin(), walkthroughs.end());
    }
    SDL_Init(0);
    registerGameScenes(SceneRegistry::instance());
    std::map<std::string, SceneFrames> scenes;
    std::vector<HandOver> handOvers;
    bool allPlayed = true;
    for (const fs::path& walkthrough : walkthroughs)
        allPlayed = play(walkthrough, scenes, handOvers) && allPlayed;

    std::printf("%-22s %7s %10s %10s %10s %10s %10s %10s %17s\n", "scene", "frames", "logic p50", "logic p99",
                "logic max", "draw p50", "draw p99", "draw max", "filtered/pictures");
    for (const auto& [name, frames] : scenes) {
        const double count = static_cast<double>(std::max<std::size_t>(frames.logic.size(), 1));
        std::printf("%-22s %7zu %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %8.1f/%-8.1f\n", name.c_str(),
                    frames.logic.size(), percentile(frames.logic, 0.5), percentile(frames.logic, 0.99),
                    percentile(frames.logic, 1.0), percentile(frames.draw, 0.5), percentile(frames.draw, 0.99),
                    percentile(frames.draw, 1.0), static_cast<double>(frames.filtered) / count,
                    static_cast<double>(frames.filtered + frames.nearest) / count);
    }
    std::printf("\nhand-over frames (ms)\n%-26s %-22s %7s %8s %8s %8s %12s\n", "walkthrough", "creates", "frame",
                "logic", "draw", "total", "worst after");
    double worst = 0;
    double worstAfter = 0;
    for (const HandOver& h : handOvers) {
        std::printf("%-26s %-22s %7llu %8.2f %8.2f %8.2f %12.2f\n", h.script.c_str(), h.created.c_str(),
                    static_cast<unsigned long long>(h.frame), h.logic, h.draw, h.logic + h.draw, h.worstAfter);
        worst = std::max(worst, h.logic + h.draw);
        worstAfter = std::max(worstAfter, h.worstAfter);
    }
    std::printf("worst hand-over frame: %.2f ms; worst frame in the 2.5 s after one: %.2f ms\n", worst, worstAfter);
    SDL_Quit();
    return allPlayed ? 0 : 1;
}

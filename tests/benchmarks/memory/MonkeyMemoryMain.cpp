// What a long headless run keeps: one --monkey run of the largest count given, with the
// process's resident memory and its heap in use printed as the random events pass each count:
//   build/bench/monkey-memory [--start CLASS] [--seed N] [--level N] [EVENTS...]
// (default: from the title screen with every level open, seed 1, 100000 and 10000000 events).
// The heap is what the program holds; the resident memory adds what the allocator has not given
// back, the program's code and the decoded pictures of the scene on the screen.
#include "app/GameSession.h"
#include "app/ProgramBackends.h"
#include "app/ProgramOptions.h"
#include "app/SceneRegistry.h"
#include "director/Director.h"
#include "nodes/Scene.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A stream that forgets what it is given: the trace of a long run is not what is measured.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

} // namespace

int main(int argc, char** argv) {
    ProgramOptions options;
    options.headless = true;
    options.level = 9;
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--start" && i + 1 < argc)
            options.start = argv[++i];
        else if (arg == "--seed" && i + 1 < argc)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--level" && i + 1 < argc)
            options.level = std::atoi(argv[++i]);
        else
            counts.push_back(std::atol(arg.c_str()));
    }
    if (counts.empty())
        counts = {100'000, 10'000'000};
    std::sort(counts.begin(), counts.end());
    options.monkey = counts.back();

    SDL_Init(0);
    registerGameScenes(SceneRegistry::instance());
    std::string error;
    auto backends = ProgramBackends::open(true, {}, nullptr, error);
    const auto factory = SceneRegistry::instance().find(options.startClass());
    if (!backends || !factory) {
        std::fprintf(stderr, "cannot start %s %s\n", options.startClass().c_str(), error.c_str());
        return 1;
    }
    Discard discard;
    std::ostream trace(&discard);
    int status = 0;
    {
        GameSession session(options, QUILLMERE_ASSET_DIR, backends->services(), &trace);
        if (!session.launch(factory, {}))
            return 1;
        std::printf("%-12s %-22s %10s %10s\n", "events", "scene", "rss MB", "heap MB");
        std::size_t next = 0;
        double firstRss = 0;
        double firstHeap = 0;
        while (session.runner().next(true) == engine::ScriptRunner::Next::Frame) {
            session.director().runFrame();
            if (next < counts.size() && session.monkey()->eventsSent() >= counts[next]) {
                engine::Scene* scene = session.director().getRunningScene();
                const double rss = residentMegabytes();
                const double heap = heapMegabytes();
                if (next == 0) {
                    firstRss = rss;
                    firstHeap = heap;
                }
                std::printf("%-12ld %-22s %10.2f %10.2f", session.monkey()->eventsSent(),
                            scene ? scene->className().c_str() : "", rss, heap);
                if (next > 0)
                    std::printf("   (%+.2f, %+.2f)", rss - firstRss, heap - firstHeap);
                std::printf("\n");
                std::fflush(stdout);
                ++next;
            }
        }
        status = session.finish();
    }
    SDL_Quit();
    return status;
}

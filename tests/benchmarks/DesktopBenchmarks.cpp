// What the desktop game adds to a frame: keeping a new open level (at the end of the frame in
// which a level was finished, so it must not stall the fade that follows) and the window
// settings written when a window key is pressed.
#include "app/desktop/KeptProgress.h"
#include "app/desktop/WindowSettings.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

std::filesystem::path benchFolder() {
    return std::filesystem::temp_directory_path() / ("quillmere-bench-" + std::to_string(::getpid())) / "quillmere";
}

// The whole atomic write: a new file, flushed to the disk, renamed over the old one.
void BM_KeepANewOpenLevel(benchmark::State& state) {
    const desktop::KeptProgress kept(benchFolder() / desktop::KeptProgress::kFileName);
    std::string error;
    int level = 1;
    for (auto _ : state) {
        if (!kept.keep(level % 9 + 1, error))
            state.SkipWithError(error.c_str());
        ++level;
    }
    std::filesystem::remove_all(benchFolder().parent_path());
}
BENCHMARK(BM_KeepANewOpenLevel)->Unit(benchmark::kMillisecond);

void BM_SaveTheWindowSettings(benchmark::State& state) {
    const desktop::WindowSettingsFile file(benchFolder() / desktop::WindowSettingsFile::kFileName);
    desktop::WindowSettings settings;
    settings.placement = {120, 80, 1024, 700, false, false};
    std::string error;
    for (auto _ : state) {
        settings.muted = !settings.muted;
        if (!file.save(settings, error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(benchFolder().parent_path());
}
BENCHMARK(BM_SaveTheWindowSettings)->Unit(benchmark::kMillisecond);

} // namespace

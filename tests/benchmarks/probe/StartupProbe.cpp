// Preloaded into the program (LD_PRELOAD=build/bench/libstartup-probe.so), it prints on
// standard error how long after the process started the first frame was shown in the window
// and the first screenshot was written, then lets each call through:
//   startup-probe: first frame shown 97.4 ms after launch
// At exit it prints the times between shown frames (the window loop's whole passes: logic
// steps, drawing and showing), and the longest ones with the frame's number.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Milliseconds since the process started, by the boot clock the kernel counts start times in.
double millisecondsSinceLaunch() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name (which is in parentheses and may hold spaces).
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
            static_cast<double>(startTicks) / ticks) *
           1000.0;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool frameShown = false;
bool shotWritten = false;

// Times between the frames shown, from the second on.
struct FrameTimes {
    std::vector<double> intervals;
    timespec last{};

    void shown() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (last.tv_sec != 0 || last.tv_nsec != 0)
            intervals.push_back(static_cast<double>(now.tv_sec - last.tv_sec) * 1000.0 +
                                static_cast<double>(now.tv_nsec - last.tv_nsec) * 1e-6);
        last = now;
    }
    ~FrameTimes() {
        if (intervals.empty())
            return;
        std::vector<std::size_t> order(intervals.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](std::size_t a, std::size_t b) { return intervals[a] > intervals[b]; });
        std::vector<double> sorted = intervals;
        std::sort(sorted.begin(), sorted.end());
        const auto over = static_cast<std::size_t>(
            std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 1000.0 / 60.0; }));
        std::fprintf(
            stderr,
            "startup-probe: %zu frames shown; between frames p50 %.2f, p99 %.2f, max %.2f ms; %zu over 16.7 ms\n",
            sorted.size() + 1, sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(), over);
        for (std::size_t k = 0; k < std::min<std::size_t>(5, order.size()); ++k)
            std::fprintf(stderr, "startup-probe:   %.2f ms before frame %zu\n", intervals[order[k]], order[k] + 2);
    }
};
FrameTimes frameTimes;

} // namespace

extern "C" {

struct SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);
    frameTimes.shown();
    if (!frameShown) {
        frameShown = true;
        std::fprintf(stderr, "startup-probe: first frame shown %.1f ms after launch\n", millisecondsSinceLaunch());
    }
}

struct png_image_struct;

int png_image_write_to_file(png_image_struct* image, const char* file, int convertTo8Bit, const void* buffer,
                            int rowStride, const void* colormap) {
    static const auto real =
        next<int (*)(png_image_struct*, const char*, int, const void*, int, const void*)>("png_image_write_to_file");
    const int result = real(image, file, convertTo8Bit, buffer, rowStride, colormap);
    if (!shotWritten) {
        shotWritten = true;
        std::fprintf(stderr, "startup-probe: first screenshot written %.1f ms after launch\n",
                     millisecondsSinceLaunch());
    }
    return result;
}
}

/*
 * Starts openbox as a child process on the given display and holds the constructor until the
 * manager has announced itself there, so windows opened afterwards get their frames. Failures
 * don't throw: they leave a text in error_, which ready() and error() report. The destructor stops
 * the child through pid_.
 */
#include "WatchedWindow.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace {

constexpr double kManagerStartSeconds = 20;

// Whether a window manager has taken the display (it names itself on the root window).
bool managed(Display* x) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    // Success alone is not enough: the call also succeeds for an absent property, with a count of
    // 0.
    const bool found = XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), 0,
                                          1, False, XA_WINDOW, &type, &format, &count, &after, &value) == Success &&
                       count == 1;
    if (value)
        XFree(value);
    return found;
}

} // namespace

WindowManager::WindowManager(const std::string& display, const std::filesystem::path& home) {
    // Its own home and config folders: nothing of the machine's user settings comes along.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // rfind at position 0 matches only a prefix, so DISPLAY= is dropped here but
        // WAYLAND_DISPLAY= is kept.
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("HOME=" + (home / "manager").string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / "manager" / "config").string());
    std::filesystem::create_directories(home / "manager" / "config");
    std::vector<char*> envp;
    // These pointers lead into the strings of environment, which must not change or grow before
    // the spawn.
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "openbox";
    std::string flag = "--sm-disable";
    char* argv[] = {program.data(), flag.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    const int spawned = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself and need not set errno.
    if (spawned != 0) {
        // Keeps the destructor from signalling or waiting for a process that never started.
        pid_ = -1;
        error_ = std::string("cannot start openbox (scripts/setup installs it): ") + std::strerror(spawned);
        return;
    }
    Display* x = XOpenDisplay(display.c_str());
    // The manager is already running here; pid_ stays set, so the destructor still stops it.
    if (!x) {
        error_ = "cannot open the display " + display;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kManagerStartSeconds);
    while (!managed(x) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!managed(x))
        error_ = "openbox did not take the display";
    XCloseDisplay(x);
}

WindowManager::~WindowManager() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child, so no zombie is left behind.
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

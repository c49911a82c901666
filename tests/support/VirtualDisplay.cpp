/*
 * Starts Xvfb in the constructor, reads the display number it reports through a pipe, and stops it
 * in the destructor. Failures do not throw: they leave the name empty and set the error text, so a
 * test asks ready() before it uses the name.
 */
#include "VirtualDisplay.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

extern char** environ;

namespace {

// The limit for each wait on the pipe, which begins afresh with every character read.
constexpr int kStartMilliseconds = 20000;

} // namespace

VirtualDisplay::VirtualDisplay() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        error_ = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    const std::string fd = std::to_string(pipeEnds[1]);
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    std::string program = "Xvfb";
    std::string args[] = {"-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    char* argv[] = {program.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), args[7].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child needs just the write end, which it inherits under the number passed after
    // -displayfd.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    const int spawned = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(pipeEnds[0]);
        // posix_spawnp returns its error code, so that result is what strerror gets here, where
        // the pipe failure above uses errno.
        error_ = std::string("cannot start Xvfb (scripts/setup installs it): ") + std::strerror(spawned);
        return;
    }
    // Xvfb writes the display's number once it takes connections.
    std::string number;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (::poll(&wait, 1, kStartMilliseconds) > 0) {
        char c = 0;
        // If Xvfb ends early, read returns 0 and the loop stops at once. That works because this
        // process has closed its own copy of the write end.
        if (::read(pipeEnds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(pipeEnds[0]);
    if (number.empty())
        error_ = "Xvfb did not report a display";
    else
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // This guard matters: kill with -1 would signal every process it is permitted to, and with 0
    // this process's whole group.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

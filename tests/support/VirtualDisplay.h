#pragma once

#include <sys/types.h>

#include <string>

// A virtual X display (Xvfb) of its own for a window test: Xvfb picks a free display number
// and reports it, so tests running side by side never race for one. It is stopped when the
// object goes.
class VirtualDisplay {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return !name_.empty(); }
    // ":N"; empty when Xvfb did not start (error() says why).
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

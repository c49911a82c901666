#pragma once

#include <memory>
#include <string>

namespace engine {

// The surface the game is shown on: a window, or nothing visible in a headless run.
class View {
public:
    static std::shared_ptr<View> create(std::string name, bool windowed) {
        return std::make_shared<View>(std::move(name), windowed);
    }
    View(std::string name, bool windowed) : name_(std::move(name)), windowed_(windowed) {}
    const std::string& name() const { return name_; }
    bool isWindowed() const { return windowed_; }

private:
    std::string name_;
    bool windowed_;
};

} // namespace engine

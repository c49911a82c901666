#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Timers bound to nodes. A timer runs only while its node belongs to a running scene whose
// timers are live. An interval shorter than a frame catches up: a 0.01 s timer runs 1 or 2
// times a frame, 100 times a second on average. Cancelling a timer inside its own call-back
// stops it at once, also in the middle of catching up.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    void schedule(Node* target, const std::string& key, Callback callback, float interval, bool once);
    void unschedule(const Node* target, const std::string& key);
    void unscheduleAll(const Node* target);
    void unscheduleEverything();
    bool isScheduled(const Node* target, const std::string& key) const;

    void update(double dt);

private:
    struct Timer {
        std::weak_ptr<Node> target;
        const Node* raw = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double elapsed = 0;
        bool once = false;
        bool cancelled = false;
        std::uint64_t startedInStep = 0;
    };

    std::vector<std::shared_ptr<Timer>> timers_;
    std::uint64_t step_ = 0;
};

} // namespace engine

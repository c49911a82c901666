#include "web/PageInput.h"

#include <algorithm>

namespace platform {

namespace {

using Type = engine::InputEvent::Type;

Type typeOf(PageInput::Phase phase) {
    switch (phase) {
    case PageInput::Phase::Down:
        return Type::Down;
    case PageInput::Phase::Move:
        return Type::Move;
    case PageInput::Phase::Up:
        return Type::Up;
    case PageInput::Phase::Cancel:
        break;
    }
    return Type::Cancel;
}

} // namespace

void PageInput::setCanvasSize(float width, float height) {
    // A canvas laid out at no size yet still maps somewhere rather than dividing by zero.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

engine::Vec2 PageInput::toDesign(float x, float y) const {
    return {x * design_.width / width_, design_.height - y * design_.height / height_};
}

int PageInput::freeId() const {
    int id = 1;
    for (bool taken = true; taken;) {
        taken = std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.id == id; });
        if (taken)
            ++id;
    }
    return id;
}

void PageInput::finger(Phase phase, long identifier, float x, float y, Events& out) {
    const engine::Vec2 at = toDesign(x, y);
    auto held = fingers_.find(identifier);
    if (phase == Phase::Down) {
        // A down for a finger already down (a lift the browser never sent): the old touch is
        // cancelled first, so the game never has one id down twice.
        if (held != fingers_.end()) {
            out.push_back({Type::Cancel, held->second.id, held->second.at});
            fingers_.erase(held);
        }
        const int id = freeId();
        fingers_[identifier] = {id, at};
        out.push_back({Type::Down, id, at});
        return;
    }
    // Moves and lifts of a finger whose down the page never saw are not the game's.
    if (held == fingers_.end())
        return;
    held->second.at = at;
    out.push_back({typeOf(phase), held->second.id, at});
    if (phase == Phase::Up || phase == Phase::Cancel)
        fingers_.erase(held);
}

void PageInput::mouse(Phase phase, float x, float y, Events& out) {
    const engine::Vec2 at = toDesign(x, y);
    if (phase == Phase::Down) {
        if (mouseDown_)
            out.push_back({Type::Cancel, 0, mouseAt_});
        mouseDown_ = true;
    } else if (!mouseDown_) {
        return;
    }
    mouseAt_ = at;
    out.push_back({typeOf(phase), 0, at});
    if (phase == Phase::Up || phase == Phase::Cancel)
        mouseDown_ = false;
}

void PageInput::keyReleased(const std::string& key, Events& out) const {
    out.push_back({Type::Key, isBackKey(key) ? kBackKey : kOtherKey, {}});
}

void PageInput::browserBack(Events& out) const { out.push_back({Type::Key, kBackKey, {}}); }

void PageInput::cancelAll(Events& out) {
    if (mouseDown_) {
        out.push_back({Type::Cancel, 0, mouseAt_});
        mouseDown_ = false;
    }
    for (const auto& [identifier, held] : fingers_)
        out.push_back({Type::Cancel, held.id, held.at});
    fingers_.clear();
}

} // namespace platform

#pragma once

#include "WindowEvents.h"
#include "web/PageInput.h"

#include <emscripten/html5.h>

#include <functional>

namespace platform {

// The page the game is shown on: its canvas filling the browser's window (the design area
// stretched to fit it exactly), the fingers, the mouse and the keys on it, the browser's back
// button, and the page hidden and shown again (the app's background and foreground). Input
// waits in the page until the frame takes it; input that comes before the game may have it, or
// while the game holds still (the pictures of a new scene still arriving), is dropped.
class WebPage {
public:
    // The drawing buffer is at most this many device pixels per CSS pixel, and at most this wide.
    static constexpr double kMostPixelRatio = 2;
    static constexpr int kMostBufferWidth = 1920;

    explicit WebPage(engine::Size design);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Fits the drawing buffer to the canvas's size on the page; true when it changed.
    bool fitCanvas();
    // The life cycle since the last call; the input since then queued on the director.
    WindowEvents take(engine::Director& director);
    // Until this is called, every touch and key is dropped.
    void acceptInput() { accepting_ = true; }
    // While the game holds still, the fingers held are cancelled and every touch and key is
    // dropped (none is followed: a finger put down meanwhile is nobody's touch later either).
    void hold(bool held);
    bool hidden() const { return hidden_; }

    // Called as soon as the page is hidden or shown again (the browser calls no animation frame
    // while it is hidden).
    void onHiddenChanged(std::function<void(bool hidden)> changed) { hiddenChanged_ = std::move(changed); }

    // The browser's back button, from the page's history.
    void browserBack();

private:
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    void add(const PageInput::Events& events);

    PageInput input_;
    PageInput::Events pending_;
    WindowEvents lifeCycle_;
    std::function<void(bool)> hiddenChanged_;
    bool accepting_ = false;
    bool held_ = false;
    bool hidden_ = false;
    int bufferWidth_ = 0;
    int bufferHeight_ = 0;
};

} // namespace platform

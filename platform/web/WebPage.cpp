#include "web/WebPage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMainButton = 0;
WebPage* thePage = nullptr;

PageInput::Phase phaseOfTouch(int type) {
    switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
        return PageInput::Phase::Down;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
        return PageInput::Phase::Move;
    case EMSCRIPTEN_EVENT_TOUCHEND:
        return PageInput::Phase::Up;
    default:
        return PageInput::Phase::Cancel;
    }
}

// The page keeps one entry of its own in the browser's history, so that the back button comes
// to the game (as the back key) instead of leaving the page; each use puts the entry back.
EM_JS(void, quillmere_catch_back_button, (), {
    history.pushState({quillmere : true}, "");
    window.addEventListener(
        "popstate", function() {
            history.pushState({quillmere : true}, "");
            Module["_quillmere_page_back"]();
        });
});

} // namespace

WebPage::WebPage(engine::Size design) : input_(design) {
    thePage = this;
    // The canvas takes its touches and the page's scrolling and zooming stays out of the game
    // (the handlers return true: the browser's default is prevented).
    emscripten_set_touchstart_callback(kCanvas, this, true, &WebPage::onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, &WebPage::onTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, &WebPage::onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, &WebPage::onTouch);
    // A mouse drag goes on when the pointer leaves the canvas, as on the desktop.
    emscripten_set_mousedown_callback(kCanvas, this, true, &WebPage::onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPage::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPage::onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPage::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPage::onKey);
    emscripten_set_visibilitychange_callback(this, true, &WebPage::onVisibility);
    quillmere_catch_back_button();
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden_ = visibility.hidden;
    fitCanvas();
}

WebPage::~WebPage() {
    emscripten_html5_remove_all_event_listeners();
    thePage = nullptr;
}

bool WebPage::fitCanvas() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    input_.setCanvasSize(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMostPixelRatio);
    if (cssWidth * ratio > kMostBufferWidth)
        ratio = kMostBufferWidth / cssWidth;
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width == bufferWidth_ && height == bufferHeight_)
        return false;
    bufferWidth_ = width;
    bufferHeight_ = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    return true;
}

WindowEvents WebPage::take(engine::Director& director) {
    for (const auto& event : pending_)
        director.queueInput(event);
    pending_.clear();
    const WindowEvents events = lifeCycle_;
    lifeCycle_ = {};
    return events;
}

void WebPage::add(const PageInput::Events& events) {
    if (accepting_ && !held_)
        pending_.insert(pending_.end(), events.begin(), events.end());
}

void WebPage::hold(bool held) {
    if (held == held_)
        return;
    if (held) {
        PageInput::Events events;
        input_.cancelAll(events);
        add(events);
    }
    held_ = held;
}

void WebPage::browserBack() {
    PageInput::Events events;
    input_.browserBack(events);
    add(events);
}

EM_BOOL WebPage::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& page = *static_cast<WebPage*>(self);
    // Not even followed: a finger put down before the game took touches, or while it held
    // still, is no touch of its own later either.
    if (!page.accepting_ || page.held_)
        return true;
    PageInput::Events events;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged)
            page.input_.finger(phaseOfTouch(type), touch.identifier, static_cast<float>(touch.clientX),
                               static_cast<float>(touch.clientY), events);
    }
    page.add(events);
    return true;
}

EM_BOOL WebPage::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& page = *static_cast<WebPage*>(self);
    if (!page.accepting_ || page.held_)
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    PageInput::Events events;
    const auto x = static_cast<float>(event->clientX);
    const auto y = static_cast<float>(event->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        page.input_.mouse(PageInput::Phase::Move, x, y, events);
    else if (event->button == kMainButton)
        page.input_.mouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageInput::Phase::Down : PageInput::Phase::Up, x, y,
                          events);
    page.add(events);
    // The page's own mouse handling (selecting, dragging pictures) stays out of a press on the
    // canvas; moves and releases elsewhere on the page are left to it.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL WebPage::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto& page = *static_cast<WebPage*>(self);
    const std::string key = event->key;
    if (type == EMSCRIPTEN_EVENT_KEYUP && !event->repeat) {
        PageInput::Events events;
        page.input_.keyReleased(key, events);
        page.add(events);
    }
    // The back keys are the game's (Backspace is no browser's back); every other key stays the
    // browser's (F11, reloading, a screen reader's keys).
    return PageInput::isBackKey(key);
}

EM_BOOL WebPage::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto& page = *static_cast<WebPage*>(self);
    if (event->hidden == page.hidden_)
        return false;
    page.hidden_ = event->hidden;
    if (page.hidden_) {
        page.lifeCycle_.background = true;
        // A finger held when the page went away never lifts here.
        PageInput::Events events;
        page.input_.cancelAll(events);
        page.add(events);
    } else {
        page.lifeCycle_.foreground = true;
    }
    if (page.hiddenChanged_)
        page.hiddenChanged_(page.hidden_);
    return false;
}

} // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_page_back() {
    if (platform::thePage)
        platform::thePage->browserBack();
}

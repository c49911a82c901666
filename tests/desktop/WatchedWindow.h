#pragma once

// The program's window as another X client sees it (its class, title, icon, place, frame,
// pixels), the program run while a test looks at it, and a window manager for the display.
#include "ProgramOnADisplay.h"

#include "desktop/Identity.h"
#include "assets/Image.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <vector>

// What an X client sees of another's window.
class XWindows {
public:
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Place&) const = default;
    };

    explicit XWindows(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
        // Windows come and go while the tree is walked: a window gone meanwhile is no error of
        // the test's (X would otherwise end the process).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XWindows() {
        if (x_)
            XCloseDisplay(x_);
    }
    bool open() const { return x_ != nullptr; }

    // The window of that class, waiting for it to be mapped (under a window manager it sits
    // inside the manager's frame).
    Window find(const std::string& className, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const Window found = search(DefaultRootWindow(x_), className, 3))
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    std::string classOf(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(x_, w, &hint))
            return {};
        std::string name = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
        return name;
    }
    std::string title(Window w) {
        std::vector<unsigned long> unused;
        return property(w, "_NET_WM_NAME", XInternAtom(x_, "UTF8_STRING", False), 8, unused);
    }
    // The title once it holds the words, or as it is after a few seconds.
    std::string titleWith(Window w, const std::string& words) {
        std::string now = title(w);
        for (int i = 0; i < 100 && now.find(words) == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            now = title(w);
        }
        return now;
    }
    // The icon's size and its pixels as 0xAARRGGBB, row by row.
    std::vector<unsigned long> icon(Window w) {
        std::vector<unsigned long> data;
        property(w, "_NET_WM_ICON", XA_CARDINAL, 32, data);
        return data;
    }
    XWindowAttributes geometry(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, w, &a);
        return a;
    }
    // Where the window is on the screen, and its size.
    Place place(Window w) {
        const XWindowAttributes a = geometry(w);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }
    // The place of what holds the window on the screen: the window manager's frame around it
    // (the window itself without one).
    Place framePlace(Window w) {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            XQueryTree(x_, w, &root, &parent, &children, &count);
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            w = parent;
        }
        return place(w);
    }
    // The process that made the window.
    long pid(Window w) {
        std::vector<unsigned long> value;
        property(w, "_NET_WM_PID", XA_CARDINAL, 32, value);
        return value.empty() ? -1 : static_cast<long>(value[0]);
    }
    // What the window shows, as RGBA rows from the top.
    engine::Image picture(Window w) {
        const XWindowAttributes a = geometry(w);
        engine::Image image;
        XImage* shot =
            XGetImage(x_, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!shot)
            return image;
        image.width = a.width;
        image.height = a.height;
        image.rgba.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 4);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                auto* out = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                                         static_cast<std::size_t>(x)) *
                                        4];
                out[0] = static_cast<std::uint8_t>((pixel >> 16) & 0xff);
                out[1] = static_cast<std::uint8_t>((pixel >> 8) & 0xff);
                out[2] = static_cast<std::uint8_t>(pixel & 0xff);
                out[3] = 255;
            }
        XDestroyImage(shot);
        return image;
    }

private:
    Window search(Window under, const std::string& className, int depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(x_, under, &root, &parent, &children, &count);
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            if (classOf(children[i]) == className && XGetWindowAttributes(x_, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            else if (depth > 1)
                found = search(children[i], className, depth - 1);
        }
        if (children)
            XFree(children);
        return found;
    }

    std::string property(Window w, const char* name, Atom type, int format, std::vector<unsigned long>& longs) {
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        std::string text;
        if (XGetWindowProperty(x_, w, XInternAtom(x_, name, False), 0, 1 << 24, False, type, &actualType, &actualFormat,
                               &count, &after, &value) == Success &&
            value && actualFormat == format) {
            if (format == 8)
                text.assign(reinterpret_cast<char*>(value), count);
            else
                longs.assign(reinterpret_cast<unsigned long*>(value), reinterpret_cast<unsigned long*>(value) + count);
        }
        if (value)
            XFree(value);
        return text;
    }

    Display* x_;
};

// A window manager (openbox) on a display: windows get frames, and a window asked to open at a
// place gets its frame put there, as on a desktop. It is stopped when the object goes.
class WindowManager {
public:
    WindowManager(const std::string& display, const std::filesystem::path& home);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string error_;
};

// The program in its window, while the test looks at the window.
class WatchedProgram : public ProgramOnADisplay {
protected:
    // xdotool's command on the display (keys typed as the player types them).
    ProgramRun xdotool(const std::vector<std::string>& args) const {
        ProgramLaunch l;
        l.environment = {{"DISPLAY", display.name()}};
        l.traced = false;
        l.killAfterSeconds = 30;
        return runProgramBinary("/usr/bin/xdotool", args, {}, l);
    }
    std::string settings() const { return contentOf(settingsFile()); }
    // The program run with those arguments in the window, while this looks at its window. The
    // runs last a few seconds of game time so that, on a loaded machine, the window is still
    // there when it is looked for.
    ProgramRun play(const std::vector<std::string>& args, const std::function<void(XWindows&, Window)>& look) {
        auto running =
            std::async(std::launch::async, [&] { return runProgramBinary(QUILLMERE_PROGRAM, args, {}, launch()); });
        XWindows x(display.name());
        EXPECT_TRUE(x.open());
        const Window w = x.open() ? x.find(desktop::kAppId, 30) : 0;
        EXPECT_NE(w, 0u) << "no window of class " << desktop::kAppId;
        if (w)
            look(x, w);
        return running.get();
    }
};

// The same, under a window manager, as on a family's desktop.
class ProgramUnderAWindowManager : public WatchedProgram {
protected:
    void SetUp() override {
        WatchedProgram::SetUp();
        manager = std::make_unique<WindowManager>(display.name(), home);
        ASSERT_TRUE(manager->ready()) << manager->error();
    }
    void TearDown() override { manager.reset(); }

    std::unique_ptr<WindowManager> manager;
};

// The game in a web page. The page's loader (platform/web/page/loader.js) fetches the pictures
// and sounds into the page's file system, turns the page's address into the program's
// arguments (?script=, ?seed=, ...), and starts it; the browser then calls one pass of the
// window loop at each animation frame.
#include "GameSession.h"
#include "LocalStorageText.h"
#include "ProgramOptions.h"
#include "SceneRegistry.h"
#include "WebPort.h"
#include "WindowLoop.h"
#include "director/Director.h"
#include "gl/GlRenderBackend.h"
#include "web/StbImageCodec.h"
#include "web/WebAudio.h"
#include "web/WebGlContext.h"
#include "web/WebPage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>

extern "C" {
// platform/web/page/library.js
void quillmere_tab_open(const char* address);
int quillmere_tab_outcome();
}

namespace {

constexpr const char* kAssetFolder = "/assets";
constexpr const char* kCanvas = "#canvas";
constexpr const char* kProgressKey = "quillmere.progress";
constexpr double kBackToTitleSeconds = 0.5;

// Tells the page how the run ended (a script's end; a page played by hand never ends).
EM_JS(void, quillmere_tell_end, (int status), {
    if (Module["quillmereEnded"])
        Module["quillmereEnded"](status);
});

// The page says so in words: a child would see nothing at all.
EM_JS(void, quillmere_tell_no_drawing, (), {
    if (Module["quillmereNoDrawing"])
        Module["quillmereNoDrawing"]();
});

// A page address the program cannot run with: the page says so in a line of its own.
EM_JS(void, quillmere_tell_bad_address, (const char* reason), {
    if (Module["quillmereBadAddress"])
        Module["quillmereBadAddress"](UTF8ToString(reason));
});

// Whether the page's loader is still fetching a file of the game's (its beginning is there).
EM_JS(int, quillmere_on_its_way, (const char* name),
      { return Module["quillmereOnItsWay"] && Module["quillmereOnItsWay"]("/assets/" + UTF8ToString(name)) ? 1 : 0; });

// The game holds still until the pictures it opened have arrived: the page shows its bar.
EM_JS(void, quillmere_tell_waiting, (int waiting), {
    if (Module["quillmereWaiting"])
        Module["quillmereWaiting"](!!waiting);
});

EM_JS(void, quillmere_tell_first_frame, (), {
    if (Module["quillmereFirstFrame"])
        Module["quillmereFirstFrame"]();
});

SessionServices::ShownHost pageHost() {
    SessionServices::ShownHost host;
    // A page shows no adverts: the full-screen one counts as closed at once, so Play reaches
    // the level map through the two fades alone.
    host.adverts = false;
    // Leaving a page is the browser's business: the exit dialog's yes goes back to the title.
    host.leave = [] { showTitleScreen(kBackToTitleSeconds); };
    host.opener = [](const std::string& address, std::string&) {
        quillmere_tab_open(address.c_str());
        return true;
    };
    host.cannotOpenPicture = "Host/tab-blocked.png";
    host.outcome = [](std::string& error) -> std::optional<bool> {
        switch (quillmere_tab_outcome()) {
        case 1:
            return true;
        case 2:
            error = "the browser kept the new tab from opening";
            return false;
        default:
            return std::nullopt;
        }
    };
    return host;
}

// How long the frames took the game (its logic and drawing, not the browser's compositing), for
// the page's figures: the last kFrames of them.
class FrameWork {
public:
    static constexpr std::size_t kFrames = 600;

    void add(double milliseconds) {
        last_[next_++ % kFrames] = milliseconds;
        count_ = std::min(count_ + 1, kFrames);
    }
    // Only the frames from now on count (the figures of a steady scene leave its start out).
    void restart() { next_ = count_ = 0; }
    // The given share (0..1) of the frames took at most this long.
    double quantile(double share) const {
        if (count_ == 0)
            return 0;
        std::array<double, kFrames> sorted = last_;
        std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count_));
        const auto at = static_cast<std::size_t>(std::clamp(share, 0.0, 1.0) * static_cast<double>(count_ - 1));
        return sorted[at];
    }

private:
    std::array<double, kFrames> last_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

// Everything of one game in the page, alive from the start until a script's end.
class PageGame {
public:
    PageGame(ProgramOptions options, SceneRegistry::Factory firstScene, std::vector<engine::ScriptCommand> commands)
        : options_(std::move(options)), page_({960, 640}) {
        platform::WebAudio* audio = audio_.available() ? &audio_ : nullptr;
        openRenderer();
        SessionServices services;
        services.renderer = gl_.get();
        services.images = &codec_;
        services.audio = audio;
        if (!audio)
            std::cerr << "quillmere: the browser has no Web Audio; playing silent\n";
        services.shown = true;
        services.host = pageHost();
        std::unique_ptr<desktop::KeptText> kept;
        if (options_.keepsPlayerFiles())
            kept = std::make_unique<web::LocalStorageText>(kProgressKey);
        session_ = std::make_unique<GameSession>(options_, kAssetFolder, std::move(services),
                                                 options_.trace == "-" ? &std::cout : nullptr, std::move(kept));
        // The title screen's packs are in; the rest arrive while it runs.
        session_->director().assetPaths().setOnItsWay(
            [](const std::string& name) { return quillmere_on_its_way(name.c_str()) != 0; });
        launched_ = session_->launch(firstScene, std::move(commands));
        page_.acceptInput();
        port_ = std::make_unique<web::WebPort>(page_, gl_.get(), audio);
        WindowLoop::Run run;
        run.scripted = session_->scripted();
        run.step = [this] { return session_->step(); };
        run.holding = [this] { return holding(); };
        run.soundSwitched = [this](bool muted) { session_->showSoundState(muted); };
        loop_ = std::make_unique<WindowLoop>(*port_, session_->director(), session_->target(), std::move(run));
        // The app hears of a hidden page at once: the browser calls no animation frame then.
        page_.onHiddenChanged([this](bool hidden) {
            audio_.setPaused(hidden);
            if (hidden)
                frame();
        });
    }

    bool launched() const { return launched_; }

    FrameWork& work() { return work_; }

    void frame() {
        if (ended_)
            return;
        const double start = emscripten_get_now();
        page_.fitCanvas();
        if (!loop_->pass()) {
            end();
            return;
        }
        work_.add(emscripten_get_now() - start);
        if (!firstFrameTold_) {
            firstFrameTold_ = true;
            quillmere_tell_first_frame();
        }
    }

private:
    // A new scene's pictures are still on their way: the game holds still, the page shows its
    // bar and takes no input, until they are in.
    bool holding() {
        const bool waiting = session_->director().textureCache().awaitsFiles();
        if (waiting != waiting_) {
            waiting_ = waiting;
            page_.hold(waiting);
            quillmere_tell_waiting(waiting ? 1 : 0);
        }
        return waiting;
    }

    void openRenderer() {
        std::string error;
        glContext_ = platform::WebGlContext::create(kCanvas, error);
        if (glContext_)
            gl_ = platform::GlRenderBackend::create(*glContext_, error);
        if (gl_) {
            std::cerr << "quillmere: drawing with " << glContext_->describe() << "\n";
            return;
        }
        gl_.reset();
        glContext_.reset();
        std::cerr << "quillmere: the page cannot draw (" << error << "); the game runs unseen\n";
        quillmere_tell_no_drawing();
    }

    void end() {
        ended_ = true;
        emscripten_cancel_main_loop();
        quillmere_tell_end(session_->finish());
    }

    ProgramOptions options_;
    platform::StbImageCodec codec_;
    platform::WebAudio audio_;
    platform::WebPage page_;
    // Destroyed after the session (whose pictures it holds), before the canvas's context.
    std::unique_ptr<platform::WebGlContext> glContext_;
    std::unique_ptr<platform::GlRenderBackend> gl_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<web::WebPort> port_;
    std::unique_ptr<WindowLoop> loop_;
    bool launched_ = false;
    bool ended_ = false;
    bool firstFrameTold_ = false;
    bool waiting_ = false;
    FrameWork work_;
};

PageGame* theGame = nullptr;

int fail(int status) {
    quillmere_tell_end(status);
    return status;
}

int badAddress(const std::string& reason) {
    std::cerr << "quillmere: " << reason << "\n";
    quillmere_tell_bad_address(reason.c_str());
    return fail(kExitUsage);
}

} // namespace

// The milliseconds within which the given share (0..1) of the last frames did the game's work.
extern "C" EMSCRIPTEN_KEEPALIVE double quillmere_frame_work(double share) {
    return theGame ? theGame->work().quantile(share) : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_frame_work_restart() {
    if (theGame)
        theGame->work().restart();
}

int main(int argc, char** argv) {
    std::string error;
    std::optional<ProgramOptions> options = parseProgramOptions(argc, argv, error);
    if (!options)
        return badAddress(error);
    auto& registry = SceneRegistry::instance();
    registerGameScenes(registry);
    const SceneRegistry::Factory firstScene = registry.find(options->startClass());
    if (!firstScene)
        return badAddress("no scene class '" + options->startClass() + "'");
    std::vector<engine::ScriptCommand> commands;
    if (!loadScriptCommands(*options, commands, error))
        return badAddress(error);
    theGame = new PageGame(std::move(*options), firstScene, std::move(commands));
    if (!theGame->launched()) {
        std::cerr << "quillmere: the first scene could not be set up\n";
        return fail(kExitFailure);
    }
    emscripten_set_main_loop([] { theGame->frame(); }, 0, false);
    return kExitOk;
}

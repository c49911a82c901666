/*
 * Carries out a script's requests on the running program, passing them to the director, the app,
 * the recording host or the image codec. It holds references to the app and the codec, which must
 * outlive it, and owns just the folder for shots and the background flag that the window loop
 * consults.
 */
#include "ProgramTarget.h"

#include "GameApp.h"
#include "assets/Image.h"
#include "automation/Dump.h"
#include "director/Director.h"
#include "host/RecordingHost.h"
#include "nodes/Scene.h"
#include "render/RenderBackend.h"

namespace fs = std::filesystem;

ProgramTarget::ProgramTarget(GameApp& app, host::RecordingHost* recording, engine::ImageCodec& codec, fs::path shots)
    : app_(app), recording_(recording), codec_(codec), shots_(std::move(shots)) {}

void ProgramTarget::queueInput(const engine::InputEvent& event) { engine::Director::get().queueInput(event); }

void ProgramTarget::setHostAnswer(const std::string& method, bool answer) {
    // Without a recording host the request is silently dropped, so the same script can also play
    // in the window.
    if (recording_)
        recording_->setAnswer(method, answer);
}

void ProgramTarget::setHostMethodPresent(const std::string& method, bool present) {
    if (recording_)
        recording_->setPresent(method, present);
}

void ProgramTarget::enterBackground() {
    // Set before the app is told, so inBackground() already gives the new answer while the app
    // handles the change.
    background_ = true;
    app_.applicationDidEnterBackground();
}

void ProgramTarget::enterForeground() {
    background_ = false;
    app_.applicationWillEnterForeground();
}

bool ProgramTarget::takeShot(const std::string& name, std::string& file, std::string& error) {
    auto& director = engine::Director::get();
    engine::RenderBackend* backend = director.renderer();
    if (!backend) {
        error = "nothing to draw with";
        return false;
    }
    // Draws the scene afresh so that the pixels read back show its present state; no game step is
    // run.
    director.drawFrame();
    engine::Image image;
    if (!backend->readPixels(image.rgba, image.width, image.height)) {
        error = "cannot read the frame back";
        return false;
    }
    std::error_code ec;
    // The error code overload keeps a failure from throwing. The code itself is not looked at: a
    // folder that cannot be used shows up as a failed writePng.
    fs::create_directories(shots_, ec);
    const fs::path path = shots_ / (name + ".png");
    if (!codec_.writePng(image, path.string(), error))
        return false;
    file = path.string();
    return true;
}

void ProgramTarget::dump() {
    auto& director = engine::Director::get();
    engine::Scene* scene = director.getRunningScene();
    engine::TraceEvent event("dump");
    // With no running scene the event is still written, with an empty class and an empty list. The
    // nodes are already JSON, hence addRaw.
    event.add("class", scene ? scene->className() : std::string());
    event.addRaw("nodes", scene ? engine::dumpChildrenJson(*scene) : std::string("[]"));
    director.trace().write(event);
}

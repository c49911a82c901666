/*
 * Passes music and effect requests to an optional backend, after writing each to the trace. Play
 * requests look the file up even without a backend, so a missing file is reported either way;
 * failures are logged, not returned to the caller.
 */
#include "audio/Audio.h"

#include "assets/AssetPaths.h"
#include "automation/Trace.h"

namespace engine {

Audio::Audio(const AssetPaths& paths, Trace& trace, LogFunction log)
    : paths_(paths), trace_(trace), log_(std::move(log)) {}

bool Audio::locate(const std::string& file, std::filesystem::path& resolved) {
    std::string reason;
    const auto path = paths_.resolve(file, reason);
    std::error_code ec;
    if (path && std::filesystem::is_regular_file(*path, ec)) {
        resolved = *path;
        return true;
    }
    // resolve() leaves the reason alone for an allowed name, so an empty one means the path is not
    // a regular file.
    if (reason.empty())
        reason = "file not found";
    reportOnce(file, "cannot play sound \"" + file + "\": " + reason);
    return false;
}

// Keyed by file alone: after one failure of a file, a different failure of it, as music or as an
// effect, stays silent.
void Audio::reportOnce(const std::string& file, const std::string& line) {
    if (reported_.insert(file).second && log_)
        log_(line);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    trace_.write(TraceEvent("music").add("op", "play").add("file", file).add("loop", loop));
    // Set even if the file turns out to be missing, so the state follows what was asked for, not
    // what is heard.
    music_ = file;
    musicPlaying_ = true;
    std::filesystem::path resolved;
    if (locate(file, resolved)) {
        std::string error;
        if (backend_ && !backend_->playMusic(resolved, loop, error))
            reportOnce(file, "cannot play music \"" + file + "\": " + error);
    } else if (backend_) {
        // Without this the previous track could go on playing under the new name.
        backend_->stopMusic();
    }
}

void Audio::stopBackgroundMusic() {
    trace_.write(TraceEvent("music").add("op", "stop").add("file", music_).add("loop", false));
    musicPlaying_ = false;
    if (backend_)
        backend_->stopMusic();
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    // After the largest unsigned value the counter wraps to 0, which is skipped, so the wrap does
    // not hand out 0 as an id.
    if (nextId_ == 0)
        nextId_ = 1;
    trace_.write(TraceEvent("effect").add("op", "play").add("file", file).add("loop", loop).add("id", id));
    std::filesystem::path resolved;
    std::string error;
    if (locate(file, resolved) && backend_ && !backend_->playEffect(id, resolved, loop, pitch, pan, gain, error))
        reportOnce(file, "cannot play sound \"" + file + "\": " + error);
    return id;
}

void Audio::stopEffect(unsigned id) {
    trace_.write(TraceEvent("effect").add("op", "stop").add("id", id));
    if (backend_)
        backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    trace_.write(TraceEvent("effect").add("op", "stopAll"));
    if (backend_)
        backend_->stopAllEffects();
}

} // namespace engine

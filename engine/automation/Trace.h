#pragma once

#include "automation/Json.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace engine {

// One trace event: its kind and fields; the trace adds the frame and the game time.
class TraceEvent {
public:
    explicit TraceEvent(std::string_view kind) : kind_(kind) {}

    template <class T>
    TraceEvent& add(std::string_view key, T&& value) {
        fields_.add(key, std::forward<T>(value));
        return *this;
    }
    TraceEvent& addRaw(std::string_view key, std::string_view json) {
        fields_.addRaw(key, json);
        return *this;
    }
    const std::string& kind() const { return kind_; }
    std::string fieldsJson() const { return fields_.str(); }

private:
    std::string kind_;
    JsonObject fields_;
};

// The automation trace: JSON Lines, one event a line, each with the frame ("f"), the game
// time in seconds ("t") and the event kind ("ev"). Without an output it records nothing.
class Trace {
public:
    void setOutput(std::ostream* out, bool flushEveryLine) {
        out_ = out;
        flush_ = flushEveryLine;
    }
    bool enabled() const { return out_ != nullptr; }
    void setClock(std::uint64_t frame, double seconds) {
        frame_ = frame;
        seconds_ = seconds;
    }
    void write(const TraceEvent& event);
    void flush();
    // Whether a line could not be written (a full disk, a closed pipe): the trace is incomplete.
    bool failed() const { return failed_ || (out_ && !out_->good()); }

private:
    std::ostream* out_ = nullptr;
    bool flush_ = false;
    bool failed_ = false;
    std::uint64_t frame_ = 0;
    double seconds_ = 0;
};

} // namespace engine

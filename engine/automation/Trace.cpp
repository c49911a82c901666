#include "automation/Trace.h"

#include <cmath>

namespace engine {

void Trace::write(const TraceEvent& event) {
    if (!out_)
        return;
    std::string line = "{\"f\":";
    json::appendNumber(line, static_cast<std::int64_t>(frame_));
    line += ",\"t\":";
    // Game time to a ten-thousandth of a second: frames are 1/60 s, so this is exact enough
    // and reads well.
    json::appendNumber(line, std::round(seconds_ * 10000.0) / 10000.0);
    line += ",\"ev\":";
    json::appendString(line, event.kind());
    const std::string fields = event.fieldsJson();
    if (fields.size() > 2) {
        line += ',';
        line.append(fields, 1, fields.size() - 2);
    }
    line += "}\n";
    *out_ << line;
    if (flush_)
        out_->flush();
    failed_ = failed_ || !out_->good();
}

void Trace::flush() {
    if (!out_)
        return;
    out_->flush();
    failed_ = failed_ || !out_->good();
}

} // namespace engine

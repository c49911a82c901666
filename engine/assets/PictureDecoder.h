#pragma once

#include "assets/Image.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// What decoding one file gave: the picture, or the reason there is none.
struct DecodedPicture {
    std::optional<Image> image;
    std::string error;
};

// Decodes picture files on worker threads, so that the pictures a scene opens at its creation
// decode side by side instead of one after another on the frame's thread.
class PictureDecoder {
public:
    PictureDecoder(ImageCodec& codec, unsigned workers);
    // Finishes the decodes asked for, then stops the workers.
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Pictures not needed soon (`soon` false) wait until the others have been taken.
    std::future<DecodedPicture> decode(std::vector<std::uint8_t> bytes, bool soon = true);
    // Waits for a decode this decoder was given, decoding pictures still queued on this thread
    // meanwhile (in their order: its own among them, if it has not started), so that a thread
    // that would only wait lends a hand: on two cores the frame's thread and one worker decode
    // side by side.
    void helpUntilReady(const std::future<DecodedPicture>& decoding);
    // The same decode on the thread that first waits for its result.
    static std::future<DecodedPicture> decodeWhenAsked(ImageCodec& codec, std::vector<std::uint8_t> bytes);
    static DecodedPicture decodeNow(ImageCodec& codec, const std::vector<std::uint8_t>& bytes);
    // Worker threads for this machine: enough to spread a scene's pictures, few enough to
    // leave the drawing its cores.
    static unsigned workersForThisMachine();
    // The cores this process may run on (its affinity mask), at least 1.
    static unsigned coresThisProcessMayUse();

private:
    void work();

    ImageCodec& codec_;
    std::mutex mutex_;
    std::condition_variable wake_;
    using Job = std::packaged_task<DecodedPicture()>;
    // The next job to run, soon ones first; false when there is none. Called with mutex_ held.
    bool takeJob(Job& job);
    std::deque<Job> jobs_;
    std::deque<Job> laterJobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace engine

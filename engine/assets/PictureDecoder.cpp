#include "assets/PictureDecoder.h"

#include <algorithm>

namespace engine {

PictureDecoder::PictureDecoder(ImageCodec& codec, unsigned workers) : codec_(codec) {
    for (unsigned i = 0; i < std::max(1u, workers); ++i)
        workers_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

unsigned PictureDecoder::workersForThisMachine() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores / 2, 1u, 8u);
}

std::shared_future<DecodedPicture> PictureDecoder::decode(std::vector<std::uint8_t> bytes) {
    std::packaged_task<DecodedPicture()> job([this, bytes = std::move(bytes)] {
        DecodedPicture result;
        result.image = codec_.decode(bytes, result.error);
        return result;
    });
    std::shared_future<DecodedPicture> done = job.get_future().share();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return done;
}

void PictureDecoder::work() {
    for (;;) {
        std::packaged_task<DecodedPicture()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Whoever holds a picture under way may still wait for it: the queue is finished first.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace engine

#include "assets/PictureDecoder.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {

PictureDecoder::PictureDecoder(ImageCodec& codec, unsigned workers) : codec_(codec) {
#if defined(__GLIBC__)
    // Pictures are decoded into large buffers on the workers and freed on the game's thread.
    // glibc raises its mapping threshold after such frees and keeps later pictures in
    // per-thread heaps it rarely gives back (a headless run of the story peaked 11 MB higher);
    // a fixed threshold keeps each picture its own mapping, returned when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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

unsigned PictureDecoder::coresThisProcessMayUse() {
#if defined(__linux__)
    // The machine's count says nothing of an affinity mask (a process kept to two of fifteen
    // cores): the cores this process may run on are what it shares with the GL driver's threads.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned PictureDecoder::workersForThisMachine() { return std::clamp(coresThisProcessMayUse() / 2, 1u, 8u); }

DecodedPicture PictureDecoder::decodeNow(ImageCodec& codec, const std::vector<std::uint8_t>& bytes) {
    DecodedPicture result;
    try {
        result.image = codec.decode(bytes, result.error);
    } catch (const std::exception& e) {
        // Out of memory for a large picture: a broken picture, not a broken game.
        result.image.reset();
        result.error = std::string("cannot decode it (") + e.what() + ")";
    }
    return result;
}

std::future<DecodedPicture> PictureDecoder::decodeWhenAsked(ImageCodec& codec, std::vector<std::uint8_t> bytes) {
    return std::async(std::launch::deferred, [&codec, bytes = std::move(bytes)] { return decodeNow(codec, bytes); });
}

std::future<DecodedPicture> PictureDecoder::decode(std::vector<std::uint8_t> bytes, bool soon) {
    std::packaged_task<DecodedPicture()> task([this, bytes = std::move(bytes)] { return decodeNow(codec_, bytes); });
    std::future<DecodedPicture> done = task.get_future();
    {
        std::lock_guard lock(mutex_);
        (soon ? jobs_ : laterJobs_).push_back(std::move(task));
    }
    wake_.notify_one();
    return done;
}

bool PictureDecoder::takeJob(Job& job) {
    auto& queue = jobs_.empty() ? laterJobs_ : jobs_;
    if (queue.empty())
        return false;
    job = std::move(queue.front());
    queue.pop_front();
    return true;
}

void PictureDecoder::helpUntilReady(const std::future<DecodedPicture>& decoding) {
    while (decoding.valid() && decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (!takeJob(job))
                break;
        }
        job();
    }
    if (decoding.valid())
        decoding.wait();
}

void PictureDecoder::work() {
#if defined(__linux__)
    // Pictures decoded ahead must not take the cores from the frame being built and drawn (a
    // software GL driver draws on threads of its own): the workers yield to both.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !laterJobs_.empty(); });
            // Whoever holds a picture under way may still wait for it: the queue is finished first.
            if (!takeJob(job))
                return;
        }
        job();
    }
}

} // namespace engine

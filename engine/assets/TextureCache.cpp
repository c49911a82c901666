/*
 * Turns asset names into shared textures, putting off or handing to worker threads as much
 * decoding as the codec permits. load() looks first among the live textures, then in a
 * byte-limited store of pictures no longer in use, and only then reads the file. A texture with
 * pending pixels joins a settle queue with a due frame, drained by endFrame(), and an upload
 * queue, drained by uploadAhead(); both hold weak references, so they keep no picture alive.
 * purge(), followed later by finishPurge(), takes textures nobody else holds out of the live map,
 * and keep() decides whether each enters the store or is let go.
 */
#include "assets/TextureCache.h"

#include "assets/AssetPaths.h"
#include "assets/Image.h"
#include "assets/PngHeader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

TextureCache::TextureCache(const AssetPaths& paths, ImageCodec* codec, LogFunction log)
    : paths_(paths), codec_(codec), log_(std::move(log)) {}

bool TextureCache::fitsTheLimits(const std::vector<std::uint8_t>& bytes, std::string& reason) const {
    // Only what the header check can read is decoded: any other picture format would reach a
    // decoder with no limit on the size it declares.
    const auto size = pngSize(bytes);
    if (!size) {
        reason = bytes.empty() ? "the file is empty" : "not a readable picture (not a PNG file)";
        return false;
    }
    const auto [width, height] = *size;
    const bool tooWide =
        maxSide_ > 0 && (width > static_cast<std::uint32_t>(maxSide_) || height > static_cast<std::uint32_t>(maxSide_));
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. A
    // maxSide_ of 0 turns off the limit per side but not the one on the total.
    if (tooWide || static_cast<std::uint64_t>(width) * height > kMostPixels) {
        reason = "it declares " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels, more than the game draws (" +
                 (tooWide ? "at most " + std::to_string(maxSide_) + " a side"
                          : "at most " + std::to_string(kMostPixels / (1024 * 1024)) + " megapixels") +
                 ")";
        return false;
    }
    return true;
}

// Returns null when the codec can neither decode on workers nor wait, or when the size is
// unusable. `bytes` is moved from only after those checks, because load() decodes the same buffer
// itself after a null.
std::shared_ptr<Texture> TextureCache::startDecoding(const std::string& name, std::vector<std::uint8_t>& bytes) {
    if (!codec_ || (!codec_->decodesInParallel() && !codec_->decodesBetweenFrames()))
        return nullptr;
    const auto size = pngSize(bytes);
    if (!size || size->first == 0 || size->second == 0)
        return nullptr;
    std::future<DecodedPicture> decoding;
    if (codec_->decodesInParallel()) {
        // The workers are started by the first picture that needs them, then shared by later ones.
        if (!decoder_)
            decoder_ = std::make_unique<PictureDecoder>(*codec_, PictureDecoder::workersForThisMachine());
        decoding = decoder_->decode(std::move(bytes), !loadingForLater_);
    } else {
        decoding = PictureDecoder::decodeWhenAsked(*codec_, std::move(bytes));
    }
    auto texture = std::make_shared<Texture>(name, static_cast<int>(size->first), static_cast<int>(size->second),
                                             std::move(decoding), decoder_.get());
    track(texture);
    return texture;
}

void TextureCache::track(const std::shared_ptr<Texture>& texture) {
    // frames_ only grows and the delay is constant, so due frames never decrease along the queue;
    // endFrame() relies on this when it looks at the front alone.
    decoding_.push_back({texture, frames_ + kFramesToDecode});
    (loadingForLater_ ? toUploadLater_ : toUpload_).push_back(texture);
}

std::shared_ptr<Texture> TextureCache::awaitFile(const std::string& name, const std::vector<std::uint8_t>& header) {
    const auto size = pngSize(header);
    if (!codec_ || !size || size->first == 0 || size->second == 0)
        return nullptr;
    // The whole file is read when the pixels are first asked for, by then arrived.
    std::future<DecodedPicture> decoding = std::async(std::launch::deferred, [this, name] {
        // Runs on whichever thread first settles the texture, and uses this cache's paths_ and
        // codec_, so the cache must still exist then. The limits are checked again because load()
        // saw only the beginning of the file. A refusal returns the reason without an image, which
        // Texture turns into the placeholder.
        DecodedPicture result;
        std::vector<std::uint8_t> bytes;
        if (!paths_.read(name, bytes, result.error) || !fitsTheLimits(bytes, result.error))
            return result;
        return PictureDecoder::decodeNow(*codec_, bytes);
    });
    auto texture = std::make_shared<Texture>(name, static_cast<int>(size->first), static_cast<int>(size->second),
                                             std::move(decoding));
    track(texture);
    awaited_.push_back(texture);
    return texture;
}

bool TextureCache::awaitsFiles() {
    std::erase_if(awaited_, [this](const std::weak_ptr<Texture>& awaited) {
        const auto texture = awaited.lock();
        if (!texture || !paths_.onItsWay(texture->name()))
            return true;
        // In use beyond this copy and the cache's own.
        const auto cached = textures_.find(texture->name());
        const long cacheHolds = cached != textures_.end() && cached->second.texture == texture ? 1 : 0;
        // With the cache holding it, a count of 2 gives 2 - 1 - 1 = 0 and the entry is dropped;
        // one outside holder makes it 3, leaving 1, and the entry stays.
        return texture.use_count() - 1 - cacheHolds <= 0;
    });
    return !awaited_.empty();
}

// The texture may have settled itself already, through handle() for instance. Its failure text
// remains, so the log line is still written when its queue entry comes up.
void TextureCache::settle(Texture& texture) {
    texture.settle();
    if (!texture.decodeFailure().empty() && log_)
        log_("cannot load picture \"" + texture.name() + "\": " + texture.decodeFailure() + "; drawing a placeholder");
}

void TextureCache::endFrame() {
    ++frames_;
    // Nothing may ever be drawn (a headless run without screenshots): forget what went away.
    for (auto* waiting : {&toUpload_, &toUploadLater_})
        if (waiting->size() > kMostWaitingUploads)
            std::erase_if(*waiting, [](const std::weak_ptr<Texture>& texture) { return texture.expired(); });
    // Settling a picture that is due blocks until its decode ends, which bounds how many frames a
    // broken file can go unreported.
    while (!decoding_.empty() && decoding_.front().dueFrame <= frames_) {
        if (const auto texture = decoding_.front().texture.lock())
            settle(*texture);
        decoding_.pop_front();
    }
}

void TextureCache::settleAll() {
    for (const Decoding& waiting : decoding_)
        if (const auto texture = waiting.texture.lock())
            settle(*texture);
    decoding_.clear();
}

void TextureCache::uploadAhead(RenderBackend& backend, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(seconds);
    for (auto* waiting : {&toUpload_, &toUploadLater_}) {
        // The time is checked before each picture, not during one, so a large upload can overrun
        // the budget; a budget of 0 uploads nothing.
        while (!waiting->empty() && std::chrono::steady_clock::now() - start < budget) {
            const auto texture = waiting->front().lock();
            // Pictures are uploaded in the order they were opened; one that waits to be decoded
            // here is decoded now, within the same time, once its file is whole.
            if (texture && !texture->decodeFinished() &&
                (!texture->decodesWhenAsked() || paths_.onItsWay(texture->name())))
                return;
            waiting->pop_front();
            if (texture)
                texture->handle(backend);
        }
        if (!waiting->empty())
            return;
    }
}

std::shared_ptr<Texture> TextureCache::load(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end())
        return found->second.texture;
    // Counts the times a name had to be brought in, not the requests for it: two loads while the
    // texture is live count once. keep() and makeRoom() rank pictures by this number.
    ++loads_[name];
    if (auto kept = takeKept(name))
        return kept;

    std::vector<std::uint8_t> bytes;
    std::string reason;
    std::optional<Image> image;
    FileStamp stamp;
    bool read = false;
    if (paths_.read(name, bytes, reason, &stamp) && fitsTheLimits(bytes, reason)) {
        read = true;
        // A file on its way is not the file it will be: never kept.
        if (paths_.onItsWay(name))
            if (auto awaited = awaitFile(name, bytes)) {
                // Without a stamp, keep() will refuse this entry.
                textures_.emplace(name, Cached{awaited, std::nullopt});
                return awaited;
            }
        if (auto decoding = startDecoding(name, bytes)) {
            textures_.emplace(name, Cached{decoding, stamp});
            return decoding;
        }
        if (codec_)
            image = codec_->decode(bytes, reason);
        else
            reason = "no picture decoder";
    }
    std::shared_ptr<Texture> texture;
    if (image && image->width > 0 && image->height > 0) {
        texture = std::make_shared<Texture>(name, std::move(*image), false);
    } else {
        read = false;
        if (reason.empty())
            reason = "empty picture";
        if (log_)
            log_("cannot load picture \"" + name + "\": " + reason + "; drawing a placeholder");
        texture = std::make_shared<Texture>(name, Texture::placeholderImage(), true);
    }
    // Placeholders are entered too, so a broken file is not read and logged again on each request
    // while its entry lives.
    textures_.emplace(name, Cached{texture, read ? std::optional<FileStamp>(stamp) : std::nullopt});
    return texture;
}

std::shared_ptr<Texture> TextureCache::takeKept(const std::string& name) {
    const auto found = kept_.find(name);
    if (found == kept_.end())
        return nullptr;
    Kept kept = std::move(found->second);
    kept_.erase(found);
    // Subtracted before the stamp is compared, so the total stays right whether the picture is
    // reused or dropped.
    keptBytes_ -= kept.bytes;
    // A file changed (or gone) since is read again, as if nothing had been kept.
    if (paths_.stamp(name) != kept.cached.stamp)
        return nullptr;
    auto texture = kept.cached.texture;
    textures_.emplace(name, std::move(kept.cached));
    // If the same backend already holds the picture, handle() merely returns its id.
    toUpload_.push_back(texture);
    return texture;
}

void TextureCache::setKeptBytes(std::uint64_t bytes) {
    keptBudget_ = bytes;
    // No load count exceeds UINT64_MAX, so every kept picture may be evicted until the new budget
    // is met.
    makeRoom(0, UINT64_MAX);
}

// Victims are chosen first and erased only once enough are found, so a false return leaves the
// store untouched. Pictures loaded more often than `loads` are spared.
bool TextureCache::makeRoom(std::uint64_t bytes, std::uint64_t loads) {
    std::vector<std::map<std::string, Kept>::iterator> order;
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        order.push_back(it);
    std::sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
        const std::uint64_t aLoads = loads_[a->first];
        const std::uint64_t bLoads = loads_[b->first];
        return aLoads != bLoads ? aLoads < bLoads : a->second.keptAt < b->second.keptAt;
    });
    std::uint64_t freed = 0;
    std::size_t victims = 0;
    // With a budget of 100, 90 kept and 30 coming, 120 is too much; evicting 15 leaves 105, and
    // evicting 10 more leaves 95, which fits.
    while (keptBytes_ - freed + bytes > keptBudget_) {
        if (victims == order.size() || loads_[order[victims]->first] > loads)
            return false;
        freed += order[victims++]->second.bytes;
    }
    for (std::size_t i = 0; i < victims; ++i)
        kept_.erase(order[i]);
    keptBytes_ -= freed;
    return true;
}

void TextureCache::keep(const std::string& name, Cached cached) {
    Texture& texture = *cached.texture;
    // A picture loaded once is most likely a level's own, not seen again.
    const std::uint64_t loads = loads_[name];
    if (loads < kLoadsToKeep || !cached.stamp || texture.isDecoding() || texture.isKnownPlaceholder())
        return;
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(texture.width()) * static_cast<std::uint64_t>(texture.height()) * 4;
    if (bytes > keptBudget_)
        return;
    if (!makeRoom(bytes, loads))
        return;
    keptBytes_ += bytes;
    // The name cannot be in kept_ already: load() takes it out before it enters textures_.
    kept_.emplace(name, Kept{std::move(cached), bytes, ++keepings_});
}

void TextureCache::purge() {
    stillUsed_.clear();
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means the map is the only holder.
        if (it->second.texture.use_count() == 1) {
            keep(it->first, std::move(it->second));
            it = textures_.erase(it);
        } else {
            stillUsed_.push_back(it->second.texture);
            ++it;
        }
    }
}

// Rechecks only what was in use at purge(), so pictures loaded since stay live even if nothing
// holds them yet.
void TextureCache::finishPurge() {
    for (const std::weak_ptr<Texture>& used : stillUsed_) {
        const auto texture = used.lock();
        if (!texture)
            continue;
        const auto found = textures_.find(texture->name());
        // Two holders: the cache and `texture` here. One still decoding stays to be settled.
        if (found != textures_.end() && found->second.texture == texture && texture.use_count() == 2 &&
            !texture->isDecoding()) {
            Cached cached = std::move(found->second);
            textures_.erase(found);
            keep(texture->name(), std::move(cached));
        }
    }
    stillUsed_.clear();
}

} // namespace engine

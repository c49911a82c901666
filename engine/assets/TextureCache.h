#pragma once

#include "assets/AssetPaths.h"
#include "assets/PictureDecoder.h"
#include "assets/Texture.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ImageCodec;

// Pictures by name. A picture is read and decoded once; a missing or broken one logs a line
// naming it and becomes a placeholder. purge() drops every picture no node uses.
//
// Some pictures come back scene after scene (the level map between levels, what every scene
// shows): a purged picture that has been loaded kLoadsToKeep times or more is kept aside, up
// to kKeptBytes of pixels in all, and a later load of its name takes it back without reading
// or decoding it again when the file is still the one it was made from (same place on the
// disk, size and time written). Pictures loaded most often are kept first; a kept picture is
// never one that is missing, broken or still decoding. Kept pictures are not in the cache
// (isCached() says no): they are what a purge would otherwise have freed.
//
// Where the decoder allows it, PNG files are decoded on worker threads (or, where there are
// none, in the time each drawn frame leaves for uploads): the picture is made at once with its
// header's size, and its pixels are waited for where they are first needed (drawing, or a
// question the game asks). Whatever happens meanwhile, each decode is settled,
// and a broken file's line logged, at the end of the kFramesToDecode-th frame after the one
// that opened it, so the log is the same whether or not, or when, anything was drawn.
class TextureCache {
public:
    using LogFunction = std::function<void(const std::string&)>;

    TextureCache(const AssetPaths& paths, ImageCodec* codec, LogFunction log);

    std::shared_ptr<Texture> load(const std::string& name);
    // Pictures wider or taller than this (the renderer's limit; 0: none known), or of more
    // than kMostPixels, are refused before they are decoded, as is a file that is not a PNG.
    void setMaxSide(int pixels) { maxSide_ = pixels; }
    static constexpr std::uint64_t kMostPixels = 64ull * 1024 * 1024;
    bool isCached(const std::string& name) const { return textures_.count(name) != 0; }
    std::size_t size() const { return textures_.size(); }
    void purge();
    // The scene that left when purge() was called has gone: drops the pictures it alone still
    // used then, as that purge would have if it had gone already. Pictures loaded since are left.
    void finishPurge();
    void clear() {
        textures_.clear();
        kept_.clear();
        keptBytes_ = 0;
    }
    // Pixels kept aside from purges: at most this many bytes (width x height x 4 each).
    static constexpr std::uint64_t kKeptBytes = 16ull * 1024 * 1024;
    static constexpr std::uint64_t kLoadsToKeep = 2;
    void setKeptBytes(std::uint64_t bytes);
    std::uint64_t keptBytes() const { return keptBytes_; }
    bool isKept(const std::string& name) const { return kept_.count(name) != 0; }
    // The end of a frame: settles the decodes due now.
    void endFrame();
    // Settles every decode under way (the end of a run).
    void settleAll();
    // Before drawing: uploads pictures whose decode has ended, for at most this long, so that
    // a new scene's pictures reach the renderer over the frames before it is first shown.
    void uploadAhead(RenderBackend& backend, double seconds);
    // Pictures loaded while this is set are not needed soon (a host's dialogs, hidden until
    // asked for): they decode and upload after the others.
    void setLoadingForLater(bool later) { loadingForLater_ = later; }
    static constexpr std::uint64_t kFramesToDecode = 30;
    // Whether a picture in use was opened while its file was on its way and is still on it:
    // its size is known from its header, its pixels wait for the whole file. Whoever runs
    // the frames holds them until this is false, so that nothing draws or settles it before.
    bool awaitsFiles();
    static constexpr std::size_t kMostWaitingUploads = 256;

private:
    bool fitsTheLimits(const std::vector<std::uint8_t>& bytes, std::string& reason) const;
    // A picture decoding on a worker, or nothing where the file is decoded here and now.
    std::shared_ptr<Texture> startDecoding(const std::string& name, std::vector<std::uint8_t>& bytes);
    // A picture whose file is on its way, of its header's size; nothing without a header.
    std::shared_ptr<Texture> awaitFile(const std::string& name, const std::vector<std::uint8_t>& header);
    void track(const std::shared_ptr<Texture>& texture);

    const AssetPaths& paths_;
    ImageCodec* codec_;
    LogFunction log_;
    int maxSide_ = 0;
    struct Cached {
        std::shared_ptr<Texture> texture;
        std::optional<FileStamp> stamp; // of the file it was read from
    };
    struct Kept {
        Cached cached;
        std::uint64_t bytes;
        std::uint64_t keptAt;
    };
    void keep(const std::string& name, Cached cached);
    // Lets go of kept pictures, loaded least often and kept longest first, until `bytes` more
    // fit; false, with nothing let go, where that would take one loaded more often than `loads`.
    bool makeRoom(std::uint64_t bytes, std::uint64_t loads);
    std::shared_ptr<Texture> takeKept(const std::string& name);
    std::map<std::string, Cached> textures_;
    std::map<std::string, Kept> kept_;
    std::map<std::string, std::uint64_t> loads_;
    std::uint64_t keptBytes_ = 0;
    std::uint64_t keptBudget_ = kKeptBytes;
    std::uint64_t keepings_ = 0;
    std::vector<std::weak_ptr<Texture>> stillUsed_; // at the last purge
    std::unique_ptr<PictureDecoder> decoder_;
    struct Decoding {
        std::weak_ptr<Texture> texture;
        std::uint64_t dueFrame;
    };
    void settle(Texture& texture);
    std::uint64_t frames_ = 0;
    std::deque<Decoding> decoding_;
    std::deque<std::weak_ptr<Texture>> toUpload_;
    std::vector<std::weak_ptr<Texture>> awaited_;
    std::deque<std::weak_ptr<Texture>> toUploadLater_;
    bool loadingForLater_ = false;
};

} // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What tells one version of a file from another without reading it: where it lies on the disk,
// its size and when it was last written.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t writtenNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// Resolves the game's relative asset names under one root folder. Names are used exactly as
// written (spaces and case included); an absolute name, or one that climbs out of the root,
// is refused.
//
// Following links costs a look at every folder on the way, which a scene opening dozens of
// pictures would pay dozens of times: the root's real place and each folder's are worked out
// once and kept (the asset folders do not move while the game runs). A file that is itself a
// link is followed every time.
class AssetPaths {
public:
    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // The file for a name, or nothing (with the reason) when the name is not allowed.
    std::optional<std::filesystem::path> resolve(const std::string& name, std::string& reason) const;
    // Reads a whole file; false with the reason when it is refused, missing or unreadable.
    bool read(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& reason,
              FileStamp* stamp = nullptr) const;
    // The stamp of the file a name leads to now, or nothing when it is refused or not a file.
    std::optional<FileStamp> stamp(const std::string& name) const;

    static bool isSafeName(const std::string& name, std::string& reason);

    // Files still on their way (a web page fetching them while the game runs): only their
    // beginning is there yet, such as a picture's header. Without this every file is whole.
    using OnItsWay = std::function<bool(const std::string& name)>;
    void setOnItsWay(OnItsWay onItsWay) { onItsWay_ = std::move(onItsWay); }
    bool onItsWay(const std::string& name) const { return onItsWay_ && onItsWay_(name); }

private:
    // Where a path really leads, links followed, through the kept folders.
    std::optional<std::filesystem::path> realPlace(const std::filesystem::path& file, std::string& reason) const;
    std::optional<std::filesystem::path> realFolder(const std::filesystem::path& folder, std::string& reason) const;

    std::filesystem::path root_;
    OnItsWay onItsWay_;
    mutable std::mutex mutex_;
    mutable std::optional<std::filesystem::path> realRoot_;
    mutable std::map<std::filesystem::path, std::filesystem::path> realFolders_;
};

} // namespace engine

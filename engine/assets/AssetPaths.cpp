#include "assets/AssetPaths.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool AssetPaths::isSafeName(const std::string& name, std::string& reason) {
    if (name.empty()) {
        reason = "empty asset name";
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        reason = "asset name contains a NUL byte";
        return false;
    }
    if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':')) {
        reason = "absolute asset path refused";
        return false;
    }
    // Walk the segments: ".." anywhere could leave the root, so it is refused outright.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment == "..") {
            reason = "asset path climbs out of the asset folder";
            return false;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

namespace {

// Whether `inner` is `outer` or lies below it, element by element (so "/a/bc" is not below "/a/b").
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end())
            break; // a trailing separator of the root
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace

void AssetPaths::setRoot(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    realRoot_.reset();
    realFolders_.clear();
}

std::optional<std::filesystem::path> AssetPaths::realFolder(const std::filesystem::path& folder,
                                                            std::string& reason) const {
    if (const auto found = realFolders_.find(folder); found != realFolders_.end())
        return found->second;
    std::error_code ec;
    auto real = std::filesystem::weakly_canonical(folder, ec);
    if (ec) {
        reason = "cannot resolve the path (" + ec.message() + ")";
        return std::nullopt;
    }
    // Only folders that exist are kept: one made later resolves then.
    if (std::filesystem::is_directory(real, ec))
        realFolders_.emplace(folder, real);
    return real;
}

std::optional<std::filesystem::path> AssetPaths::realPlace(const std::filesystem::path& file,
                                                           std::string& reason) const {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (std::filesystem::is_symlink(status)) {
        auto real = std::filesystem::weakly_canonical(file, ec);
        if (ec) {
            reason = "cannot resolve the path (" + ec.message() + ")";
            return std::nullopt;
        }
        return real;
    }
    const auto folder = realFolder(file.parent_path(), reason);
    if (!folder)
        return std::nullopt;
    return *folder / file.filename();
}

std::optional<std::filesystem::path> AssetPaths::resolve(const std::string& name, std::string& reason) const {
    if (!isSafeName(name, reason))
        return std::nullopt;
    // Dots and doubled separators go, so that the folder is the one the file really lies in.
    const std::filesystem::path file = (root_ / std::filesystem::path(name)).lexically_normal();
    // A link may point anywhere: follow every link on the way and refuse what ends outside the
    // asset folder (itself possibly a link, which is fine). A file that does not exist resolves
    // as far as it can and is reported missing later.
    std::lock_guard lock(mutex_);
    if (!realRoot_) {
        std::error_code ec;
        auto real = std::filesystem::weakly_canonical(root_, ec);
        if (ec) {
            reason = "cannot resolve the asset folder (" + ec.message() + ")";
            return std::nullopt;
        }
        realRoot_ = std::move(real);
    }
    const auto realFile = realPlace(file, reason);
    if (!realFile)
        return std::nullopt;
    if (!isWithin(*realFile, *realRoot_)) {
        reason = "it leads outside the asset folder (to " + realFile->string() + ")";
        return std::nullopt;
    }
    return root_ / std::filesystem::path(name);
}

namespace {

FileStamp stampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.writtenNanoseconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

} // namespace

std::optional<FileStamp> AssetPaths::stamp(const std::string& name) const {
    std::string reason;
    const auto file = resolve(name, reason);
    struct stat info {};
    if (!file || ::stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampOf(info);
}

bool AssetPaths::read(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& reason,
                      FileStamp* stamp) const {
    const auto file = resolve(name, reason);
    if (!file)
        return false;
    // One open, one look at what was opened, one read. Not blocking: a pipe put in the folder
    // must not stop the game waiting for a writer.
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = errno == ENOENT || errno == ENOTDIR ? "file not found"
                 : errno == ENXIO                    ? "it is not a regular file"
                                                     : "cannot open the file";
        return false;
    }
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = "cannot read the file";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder, not a file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            reason = "cannot read the file";
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    if (stamp)
        *stamp = stampOf(info);
    return true;
}

} // namespace engine

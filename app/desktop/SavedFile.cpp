/*
 * Reads a small text file whole and replaces it through a new file renamed over the old one.
 * write() makes the folder, clears abandoned new files, then writes, flushes and renames in that
 * order. update() holds a folder lock around the inherited read, change and write; write() takes
 * no lock itself, so it can run inside. parseKeyValues() splits such a text into keys and values.
 */
#include "SavedFile.h"

#include "util/PrintableText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace desktop {

namespace {

// Later calls may overwrite errno, so the callers ask for this before they clean up.
std::string reason() { return std::strerror(errno); }

// A descriptor that closes itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false (errno set) when the last write-back failed.
    bool close() {
        const int fd = fd_;
        // Forgotten before closing, so the destructor does not close the same number again, which
        // another open may have been given by then.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take only part: of 10 bytes with 4 taken, the next turn starts at byte 4 and
        // offers 6.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool makeFolder(const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder.parent_path(), ec);
    // Only the last folder gets the private mode; missing parents are made with the default one.
    // EEXIST is let through because another program may have made the folder since the check
    // above, and the check below refuses anything there that is not a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make the folder " + folder.string() + ": " + reason();
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    return true;
}

constexpr const char* kFreshEnd = ".new";

// The name of a new file for path: beside it, and this writer's own (its process and a count).
fs::path freshName(const fs::path& path) {
    static std::atomic<unsigned long> written{0};
    return path.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(written++) + kFreshEnd;
}

// The writer of a new file beside file, from its name: its process, or 0 when the name says
// none (an older program's ".new"); nothing when the name is not one of a new file.
std::optional<long> freshFileWriter(const std::string& name, const std::string& file) {
    if (name == file + kFreshEnd)
        return 0;
    const std::size_t start = file.size() + 1;
    const std::size_t endLength = std::strlen(kFreshEnd);
    if (name.size() <= start + endLength || name.compare(0, start, file + ".") != 0 ||
        name.compare(name.size() - endLength, endLength, kFreshEnd) != 0)
        return std::nullopt;
    // For the file "progress", the name "progress.1234-0.new" has the middle "1234-0": strtol
    // reads 1234 and must stop at the dash. Without a positive number before a dash the name is
    // not taken for a new file.
    const std::string middle = name.substr(start, name.size() - start - endLength);
    char* end = nullptr;
    const long pid = std::strtol(middle.c_str(), &end, 10);
    if (pid <= 0 || *end != '-')
        return std::nullopt;
    return pid;
}

// New files beside path that writers gone since left behind (a crash before the rename).
void removeLeftovers(const fs::path& path) {
    const std::string file = path.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
        const std::optional<long> writer = freshFileWriter(entry.path().filename().string(), file);
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user. Writer 0 counts as gone. This process's own files count as being
        // written, so a new file of another thread stays.
        const bool writing = writer && *writer > 0 && (::kill(static_cast<pid_t>(*writer), 0) == 0 || errno == EPERM);
        if (writer && !writing)
            fs::remove(entry.path(), ec);
    }
}

} // namespace

SavedFile::Read SavedFile::read(std::string& text, std::string& error) const {
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the type check
    // below then refuses it.
    const FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return Read::Missing;
        error = "cannot read " + path_.string() + ": " + reason();
        return Read::Failed;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path_.string() + " is not a plain file";
        return Read::Failed;
    }
    if (static_cast<std::size_t>(info.st_size) > kMostBytes) {
        error = path_.string() + " is too long to be ours";
        return Read::Failed;
    }
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + path_.string() + ": " + reason();
            return Read::Failed;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Counted again while reading, since the file may grow after fstat.
        if (text.size() > kMostBytes) {
            error = path_.string() + " is too long to be ours";
            return Read::Failed;
        }
    }
    return Read::Ok;
}

bool SavedFile::write(const std::string& text, std::string& error) const {
    const fs::path folder = path_.parent_path();
    if (!makeFolder(folder, error))
        return false;
    removeLeftovers(path_);
    // A crash before the rename leaves only this new file behind; a later write removes it.
    const fs::path fresh = freshName(path_);
    // Made anew, so that nothing of a leftover (its owner, its mode, a link) carries over.
    ::unlink(fresh.c_str());
    FileDescriptor fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        error = "cannot write " + fresh.string() + ": " + reason();
        return false;
    }
    // The content is flushed before the rename: otherwise a crash could leave the final name on a
    // file whose bytes never reached the disk. The close is checked too, as it can report a late
    // write error.
    if (!writeAll(fd.get(), text) || ::fsync(fd.get()) != 0 || !fd.close()) {
        error = "cannot write " + fresh.string() + ": " + reason();
        ::unlink(fresh.c_str());
        return false;
    }
    if (::rename(fresh.c_str(), path_.c_str()) != 0) {
        error = "cannot replace " + path_.string() + ": " + reason();
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on the disk.
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is already in place, so a folder that cannot be opened or flushed does not
    // turn the result into a failure.
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

bool SavedFile::update(const Change& change, std::string& error) const {
    const fs::path folder = path_.parent_path();
    if (!makeFolder(folder, error))
        return false;
    // The lock sits on the folder because each write puts a new file under the name; a lock on the
    // old file would not hold back a program that opens the new one.
    const FileDescriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0) {
        error = "cannot open the folder " + folder.string() + ": " + reason();
        return false;
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = "cannot lock the folder " + folder.string() + ": " + reason();
            return false;
        }
    }
    // Closing the folder lets the lock go.
    return KeptText::update(change, error);
}

std::string othersMayWriteNote(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return {};
    const bool anyoneWrites = (info.st_mode & S_IWOTH) != 0;
    const bool someoneElses = info.st_uid != ::geteuid();
    if (!anyoneWrites && !someoneElses)
        return {};
    char mode[8];
    // The mask drops the file type bits: a folder open to everyone shows as 0777, or as 1777 with
    // the sticky bit.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    std::string why = anyoneWrites ? std::string("anyone may write into it (mode ") + mode + ")" : "";
    if (someoneElses)
        why += (why.empty() ? "" : " and ") + std::string("it belongs to user ") + std::to_string(info.st_uid);
    return "the folder " + engine::printable(folder.string(), 200) + " may be changed by other users: " + why +
           "; what is kept there may not be the player's";
}

std::optional<std::map<std::string, std::string>> parseKeyValues(const std::string& text, std::string& error) {
    std::map<std::string, std::string> values;
    // Editors may start a UTF-8 file with a byte-order mark: it is not part of the first key.
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    std::istringstream lines(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const auto keyEnd = line.find_first_of(" \t", start);
        // Stays npos when the line ends right after the key or after the blanks behind it, so both
        // count as having no value.
        const auto valueStart = keyEnd == std::string::npos ? keyEnd : line.find_first_not_of(" \t", keyEnd);
        if (valueStart == std::string::npos) {
            error = "line " + std::to_string(number) + " has no value";
            return std::nullopt;
        }
        const auto valueEnd = line.find_last_not_of(" \t");
        const std::string key = line.substr(start, keyEnd - start);
        // In "level 12  " the key spans 0 to 4 and the value 6 to 7, so 2 characters are taken and
        // the trailing blanks dropped. Blanks inside a value stay. For a repeated key, emplace
        // keeps the first value and reports false.
        if (!values.emplace(key, line.substr(valueStart, valueEnd + 1 - valueStart)).second) {
            error = "line " + std::to_string(number) + " sets " + engine::printable(key) + " again";
            return std::nullopt;
        }
    }
    return values;
}

} // namespace desktop

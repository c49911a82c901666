#include "assets/AssetPaths.h"

#include <fstream>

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

std::optional<std::filesystem::path> AssetPaths::resolve(const std::string& name, std::string& reason) const {
    if (!isSafeName(name, reason))
        return std::nullopt;
    const std::filesystem::path file = root_ / std::filesystem::path(name);
    // A link may point anywhere: follow every link on the way and refuse what ends outside the
    // asset folder (itself possibly a link, which is fine). A file that does not exist resolves
    // as far as it can and is reported missing later.
    std::error_code ec;
    const auto realRoot = std::filesystem::weakly_canonical(root_, ec);
    if (ec) {
        reason = "cannot resolve the asset folder (" + ec.message() + ")";
        return std::nullopt;
    }
    const auto realFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) {
        reason = "cannot resolve the path (" + ec.message() + ")";
        return std::nullopt;
    }
    if (!isWithin(realFile, realRoot)) {
        reason = "it leads outside the asset folder (to " + realFile.string() + ")";
        return std::nullopt;
    }
    return file;
}

bool AssetPaths::read(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& reason) const {
    const auto file = resolve(name, reason);
    if (!file)
        return false;
    std::error_code ec;
    const auto status = std::filesystem::status(*file, ec);
    if (std::filesystem::is_directory(status)) {
        reason = "it is a folder, not a file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reason = std::filesystem::exists(status) ? "it is not a regular file" : "file not found";
        return false;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        reason = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        reason = "cannot read the file";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        reason = "cannot read the file";
        return false;
    }
    return true;
}

} // namespace engine

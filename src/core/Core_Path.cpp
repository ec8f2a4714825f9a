/*
 * Maps backslash content paths to native ones, finds entries whose case differs from the one asked
 * for, and keeps names inside a folder. ResolvePath does the disk lookup for FileExists,
 * IsDirectory and ContainedPath, while IsContainedName and JoinContained work on the text alone.
 * ContainedFile takes the result of ContainedPath and adds the test that a file is there. Nothing
 * is cached, so each lookup asks the file system again.
 */
#include "Core_Path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace Core {

namespace {

// Empty parts are kept: "/a//b" gives "", "a", "", "b". IsContainedName needs them to refuse
// doubled and trailing separators, and ResolvePath needs the leading one to rebuild an absolute
// path.
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    parts.push_back(part);
    return parts;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The first entry of `folder` whose name equals `name` ignoring ASCII case, or empty.
std::string FindCaseInsensitive(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string match;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            match = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return match;
}

}  // namespace

std::string ToNativePath(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

// Walks from the left, correcting one component at a time: with data/maps/A.txt on disk,
// "Data\Maps\a.txt" grows as "data", "data/maps", "data/maps/A.txt". After the first component
// without a match, the rest are appended as given.
std::string ResolvePath(const std::string& path) {
    const std::string native = ToNativePath(path);
    if (native.empty() || Exists(native)) return native;
    const std::vector<std::string> parts = SplitComponents(native);
    std::string resolved;
    bool resolving = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = part;
        if (resolving && !part.empty() && part != "." && part != "..") {
            const std::string tried = (i == 0 ? std::string() : resolved + "/") + part;
            if (!Exists(tried)) {
                // Past the first component, an empty `resolved` means the path began with a slash.
                // It must become "/" here, since FindCaseInsensitive takes an empty folder for the
                // current directory.
                const std::string folder = i == 0 ? std::string() : (resolved.empty() ? std::string("/") : resolved);
                const std::string match = FindCaseInsensitive(folder, part);
                if (!match.empty()) next = match;
                else resolving = false;   // later components cannot exist either
            }
        }
        resolved = i == 0 ? next : resolved + "/" + next;
    }
    return resolved;
}

bool IsContainedName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    // c_str() users such as stat stop at a NUL, so the name checked and the name opened would
    // differ.
    if (name.find('\0') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;   // a drive letter
    for (const std::string& part : SplitComponents(name))
        if (part.empty() || part == "..") return false;
    return true;
}

std::string JoinContained(const std::string& folder, const std::string& name) {
    if (!IsContainedName(name)) return std::string();
    if (folder.empty()) return ToNativePath(name);
    const char last = folder.back();
    return ToNativePath(folder) + (last == '/' || last == '\\' ? "" : "/") + ToNativePath(name);
}

bool FileExists(const std::string& path) { return Exists(ResolvePath(path)); }

std::string ContainedPath(const std::string& base, const std::string& folder, const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos || folder.empty()) return std::string();
    std::string root = ToNativePath(folder);
    // The closing slash ends the prefix at a component boundary; without it the folder "data/maps"
    // would also accept "data/maps2/x".
    if (root.back() != '/') root += '/';
    std::string native = ToNativePath(path);
    if (native[0] != '/') native = ToNativePath(base) + "/" + native;
    if (native.size() <= root.size() || native.compare(0, root.size(), root) != 0) return std::string();
    const std::string name = native.substr(root.size());
    // The prefix test alone would pass "data/maps/../x"; the remainder "../x" is refused here.
    if (!IsContainedName(name)) return std::string();
    return ResolvePath(root + name);
}

std::string ContainedFile(const std::string& base, const std::string& folder, const std::string& path) {
    const std::string file = ContainedPath(base, folder, path);
    // FileExists is true for folders as well, hence the second test.
    return !file.empty() && FileExists(file) && !IsDirectory(file) ? file : std::string();
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(ResolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace Core

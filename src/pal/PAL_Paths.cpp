#include "pal/PAL_Paths.h"

#include <dirent.h>
#include <unistd.h>

#include "core/Core_Path.h"

namespace PAL {
namespace {

constexpr std::size_t kMaxPathLength = 64 * 1024;

std::string ReadExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
        if (length < 0) return std::string();
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        // The link may have been cut short: try again with room to spare.
        if (path.size() >= kMaxPathLength) return std::string();
        path.resize(path.size() * 2);
    }
}

}  // namespace

// The executable does not move while it runs: both parts are read once, and the buffers are
// never rewritten, so an earlier result stays valid.
const char* GetExecutableDirectory() {
    static const std::string directory = [] {
        std::string path = ReadExecutablePath();
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) path.resize(slash);
        return path;
    }();
    return directory.c_str();
}

const char* GetExecutableName() {
    static const std::string name = [] {
        std::string path = ReadExecutablePath();
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) path.erase(0, slash + 1);
        return path;
    }();
    return name.c_str();
}

bool FileExists(const std::string& path) { return Core::FileExists(path); }

bool IsDirectory(const std::string& path) { return Core::IsDirectory(path); }

bool IsSystemFile(const std::string&) { return false; }

void ListDirectory(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = opendir(Core::ResolvePath(folder).c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
}

}  // namespace PAL

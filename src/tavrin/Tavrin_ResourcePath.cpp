#include "tavrin/Tavrin_ResourcePath.h"

#include <cstdlib>

#include "core/Core_Path.h"
#include "pal/PAL_Paths.h"

namespace Tavrin {
namespace {

std::string Canonical(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string result(real);
    std::free(real);
    return result;
}

}  // namespace

Core::String ResourceFolder(const char* subfolder) {
    std::string folder = std::string(PAL::GetExecutableDirectory()) + "\\Resources";
    if (subfolder && *subfolder) folder += std::string("\\") + subfolder;
    return Core::String(folder.c_str());
}

std::string ContainedResourceFile(const Core::String& path, const char* subfolder) {
    if (path.empty() || path.find('\0') != Core::String::npos) return std::string();
    std::string folder = Canonical(Core::ResolvePath(Core::ToNativePath(ResourceFolder(subfolder).ToStd())));
    if (folder.empty()) return std::string();
    folder += "/";
    std::string native = Core::ToNativePath(path.ToStd());
    if (native[0] != '/') native = std::string(PAL::GetExecutableDirectory()) + "/" + native;
    const std::string file = Canonical(Core::ResolvePath(native));
    if (file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) return std::string();
    return Core::IsDirectory(file) ? std::string() : file;
}

bool IsPlainResourceName(const Core::String& name) {
    return !name.empty() && name.find_first_of("/\\") == Core::String::npos && name != "." && name != ".." &&
           name.find('\0') == Core::String::npos;
}

}  // namespace Tavrin

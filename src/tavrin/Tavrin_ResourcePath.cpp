#include "tavrin/Tavrin_ResourcePath.h"

#include "core/Core_Path.h"
#include "pal/PAL_Paths.h"

namespace Tavrin {
Core::String ResourceFolder(const char* subfolder) {
    std::string folder = std::string(PAL::GetExecutableDirectory()) + "\\Resources";
    if (subfolder && *subfolder) folder += std::string("\\") + subfolder;
    return Core::String(folder.c_str());
}

// Lexical: the name must continue the folder's own path with a contained relative name, so
// linked folders inside Resources are followed while ".." can never climb out of it.
std::string ContainedResourceFile(const Core::String& path, const char* subfolder) {
    if (path.empty() || path.find('\0') != Core::String::npos) return std::string();
    const std::string folder = Core::ToNativePath(ResourceFolder(subfolder).ToStd()) + "/";
    std::string native = Core::ToNativePath(path.ToStd());
    if (native[0] != '/') native = std::string(PAL::GetExecutableDirectory()) + "/" + native;
    if (native.size() <= folder.size() || native.compare(0, folder.size(), folder) != 0) return std::string();
    const std::string name = native.substr(folder.size());
    if (!Core::IsContainedName(name)) return std::string();
    const std::string file = Core::ResolvePath(folder + name);
    return Core::FileExists(file) && !Core::IsDirectory(file) ? file : std::string();
}

bool IsPlainResourceName(const Core::String& name) {
    return !name.empty() && name.find_first_of("/\\") == Core::String::npos && name != "." && name != ".." &&
           name.find('\0') == Core::String::npos;
}

}  // namespace Tavrin

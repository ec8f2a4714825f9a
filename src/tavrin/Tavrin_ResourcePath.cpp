/*
 * Builds paths under the Resources folder beside the executable and refuses a name before it
 * reaches the containment check when it holds a zero byte.
 */
#include "tavrin/Tavrin_ResourcePath.h"

#include "core/Core_Path.h"
#include "pal/PAL_Paths.h"

namespace Tavrin {
Core::String ResourceFolder(const char* subfolder) {
    std::string folder = std::string(PAL::GetExecutableDirectory()) + "\\Resources";
    if (subfolder && *subfolder) folder += std::string("\\") + subfolder;
    return Core::String(folder.c_str());
}

std::string ContainedResourceFile(const Core::String& path, const char* subfolder) {
    // A Core::String can hold a zero byte inside it, while C-string calls stop there: "a.png\0x"
    // could be checked as one name and opened as another.
    if (path.find('\0') != Core::String::npos) return std::string();
    return Core::ContainedFile(PAL::GetExecutableDirectory(), ResourceFolder(subfolder).ToStd(), path.ToStd());
}

std::string ContainedResourcePath(const Core::String& path, const char* subfolder) {
    if (path.find('\0') != Core::String::npos) return std::string();
    return Core::ContainedPath(PAL::GetExecutableDirectory(), ResourceFolder(subfolder).ToStd(), path.ToStd());
}

bool IsPlainResourceName(const Core::String& name) {
    return !name.empty() && name.find_first_of("/\\") == Core::String::npos && name != "." && name != ".." &&
           name.find('\0') == Core::String::npos;
}

}  // namespace Tavrin

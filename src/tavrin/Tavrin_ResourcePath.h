#pragma once
// Images, tile banks and fonts named by scripts and saved games are read only from inside the
// Resources folder beside the executable. A relative name is taken from the executable's folder;
// backslashes and letter case are mapped as for every content path.
#include <string>

#include "core/Core_String.h"

namespace Tavrin {

// The native path of the existing file `path` names when it continues Resources/`subfolder` (the
// whole Resources folder for an empty subfolder) with a contained relative name (no "..", no
// empty part); empty otherwise.
std::string ContainedResourceFile(const Core::String& path, const char* subfolder = "");
// The same whether or not the file exists: where a contained name points, so that a missing
// picture is named and drawn as the placeholder instead of being taken for a name from outside.
std::string ContainedResourcePath(const Core::String& path, const char* subfolder = "");

// The executable's folder + "\Resources" (+ "\" + subfolder), as the content paths write it.
Core::String ResourceFolder(const char* subfolder = "");

// A bare name: not empty, no separator of either kind, not "." or "..".
bool IsPlainResourceName(const Core::String& name);

}  // namespace Tavrin

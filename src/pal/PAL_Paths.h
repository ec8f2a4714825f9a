#pragma once
// The executable's own folder and name, file-attribute tests and directory listing.
//
// Engine paths are built from the executable folder and backslash-separated content paths
// ("\Resources\Scripts\"); every function here maps them through Core::ResolvePath.
#include <string>
#include <vector>

namespace PAL {

// The executable's full path up to, not including, its last separator (the whole path when it has
// none), in a process-wide buffer; empty when the path cannot be read.
const char* GetExecutableDirectory();

// The part of the executable's path after its last separator, in a second process-wide buffer.
const char* GetExecutableName();

bool FileExists(const std::string& path);

// A missing path is neither a directory nor a system file.
bool IsDirectory(const std::string& path);
// This file system has no system attribute: always false.
bool IsSystemFile(const std::string& path);

// Appends the names of the folder's entries, "." and ".." included, in the order the system
// reports them. The list is not cleared first; a folder that cannot be opened appends nothing.
void ListDirectory(const std::string& folder, std::vector<std::string>& names);

}  // namespace PAL

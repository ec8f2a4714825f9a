#pragma once
// Content paths are written with backslashes, as the game's data names them. These helpers map
// them to native paths and confine names from files, saves and peers to their folder.
#include <string>

namespace Core {

// Backslashes become slashes.
std::string ToNativePath(const std::string& path);

// The native path, or, when nothing exists there, the first entry of each missing component
// that matches case-insensitively inside its folder. Unresolvable paths come back mapped only.
std::string ResolvePath(const std::string& path);

// True when `name` is a relative path that stays inside its folder: not empty, not absolute,
// no ".." component, no empty component, no NUL. Either separator is accepted.
bool IsContainedName(const std::string& name);

// `folder` + "/" + `name` when the name is contained, else an empty string.
std::string JoinContained(const std::string& folder, const std::string& name);

// The native path of the existing file (not a folder) that `path` names when it continues
// `folder` with a contained relative name; a relative `path` is taken from `base`. Either path may
// use backslashes and is matched as ResolvePath matches. Lexical: linked folders inside `folder`
// are followed, while ".." can never climb out of it. Empty otherwise.
std::string ContainedFile(const std::string& base, const std::string& folder, const std::string& path);
// The same path whether or not a file is there: where a missing file of that name would be, for
// a loader that names what is missing.
std::string ContainedPath(const std::string& base, const std::string& folder, const std::string& path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace Core

#pragma once
// Where the GUI finds its content: fixed folders under "Resources" beside the executable, written
// with backslashes as the game's content paths are (core maps them to native paths when a file is
// opened). The same builders are the script library `GUI`.
//
// Names are inserted unchanged: these only build strings. Whoever opens a file from a name that
// came from a saved file checks it first (IsResourcePathIn).
#include "core/Core_String.h"

struct lua_State;

namespace GUI {

Core::String GetResourcesFolderName();
Core::String GetSkinsPath();
Core::String GetOverlaysPath();
Core::String GetFontsPath();
Core::String GetFormsPath();
Core::String GetCursorsPath();

// folder + "\" N + "\" N
Core::String GetSkinPathFromName(const Core::String& name);
Core::String GetFontPathFromName(const Core::String& name);
// folder + "\" N
Core::String GetImagePathFromName(const Core::String& name);
Core::String GetOverlayPathFromName(const Core::String& name);
Core::String GetCursorPathFromName(const Core::String& name);

// True when `path` (as a saved file holds it) names something inside `folder` (one of the folder
// paths above): it starts with the folder and a separator, and the rest is a contained relative
// name (no "..", no empty or absolute parts). Either separator counts.
bool IsResourcePathIn(const Core::String& path, const Core::String& folder);

// True for a bare file or folder name: contained and free of separators.
bool IsPlainName(const Core::String& name);

// The part after the last separator of either kind.
Core::String GetLastPathPart(const Core::String& path);

// Sets the global table `GUI` with the ten path functions, and registers the script class
// "NRectangle": rectangles reach scripts as owned copies, which only their class's collector frees.
// The stack is left as it was.
void RegisterGuiLibrary(lua_State* L);

}  // namespace GUI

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

// Content paths as saved files hold them: a path inside this game's Resources folder is written as
// the part after "Resources" and a separator, so a save still names its content once the game's
// folder is moved or copied; any other path is written unchanged.
Core::String ToSavedResourcePath(const Core::String& path);
// The path a saved one names in this game: a relative one continues this game's Resources folder;
// an absolute one (an older save) that runs through a folder named "Resources" (its last one) is
// mapped onto this game's Resources folder by the part after it; any other is answered unchanged,
// for IsResourcePathIn to refuse.
Core::String FromSavedResourcePath(const Core::String& saved);

// True for a bare file or folder name: contained and free of separators.
bool IsPlainName(const Core::String& name);

// The part after the last separator of either kind.
Core::String GetLastPathPart(const Core::String& path);

// Sets the global table `GUI` with the ten path functions, and registers the script class
// "NRectangle": rectangles reach scripts as owned copies, which only their class's collector frees.
// The stack is left as it was.
void RegisterGuiLibrary(lua_State* L);

}  // namespace GUI

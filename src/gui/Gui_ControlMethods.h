#pragma once
// What the control classes share beyond the control itself: the HUD's loading state, the check of a
// saved picture path, and where a passive control draws. (Their script tables are built on the
// "Control" table: see Gui_ScriptClasses.cpp.)
#include "gui/Gui_Control.h"

namespace GUI {

// Whether the HUD is reading a saved GUI: constructors then build no default parts, as Load
// supplies them.
bool IsHudLoading();

// Whether a picture path read from a saved file names a file inside the install's Resources
// folder (pictures are saved as full paths).
bool IsSavedPicturePathAccepted(const Core::String& path);

// Where a passive control (picture box, group box, label) draws: its rectangle on screen cut by
// its clipped rectangle; empty when nothing is left.
NRectangle PassiveDrawClip(const Control& control);

}  // namespace GUI

/*
 * Shared helpers for the control classes: whether the HUD is loading, whether a saved picture path
 * may be used, and where a passive control draws.
 */
#include "gui/Gui_ControlMethods.h"

#include <string>

#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "pal/PAL_Paths.h"

namespace GUI {

bool IsHudLoading() {
    const HUD* hud = HUD::GetInstance();
    return hud && hud->IsLoadingState();
}

bool IsSavedPicturePathAccepted(const Core::String& path) {
    const Core::String resources(std::string(PAL::GetExecutableDirectory()) + "\\" + GetResourcesFolderName().ToStd());
    return path.empty() || IsResourcePathIn(path, resources);
}

NRectangle PassiveDrawClip(const Control& control) {
    const Math::Vector2D at = control.GetAbsolutePosition();
    NRectangle clip;
    // A rectangle lying wholly outside its clip gives the empty rectangle, never a leftover value.
    if (!IntersectRectangles(clip, NRectangle(at.x, at.y, control.GetWidth(), control.GetHeight()),
                             control.GetClippedRectangle()))
        return NRectangle();
    return clip;
}

}  // namespace GUI

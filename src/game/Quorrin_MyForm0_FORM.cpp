/*
 * Builds a fixed-size form in code: both constructors go through BuildLayout, which sets the look,
 * creates the three buttons and then hands over to the form script.
 */
#include "game/Quorrin_MyForm0_FORM.h"

#include "game/Quorrin_MethodTables.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(MyForm0)

namespace Quorrin {

MyForm0::MyForm0() { BuildLayout(); }

MyForm0::MyForm0(lua_State* L) : GameForm(L) { BuildLayout(); }

void MyForm0::BuildLayout() {
    // Without a HUD the layout is still built. On this early return the button members stay null
    // until the saved state fills them.
    if (GUI::HUD* hud = GUI::HUD::GetInstance(); hud && hud->IsLoadingState()) return;
    SetPositionValue(Math::Vector2D(0.0f, 0.0f));
    SetControlSize(Math::Vector2D(656.0f, 680.0f));
    SetSkinValue("DefaultFormSkin");
    SetTextValue("MyForm");
    SetFontValue("DefaultFont");
    SetNameValue("");
    SetCloseButtonVisibleValue(false);
    // Channels are written on a 0 to 255 scale and divided down: 106 becomes about 0.416.
    SetModulationColorValue(Math::Color(2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f));
    SetTextModulationColorValue(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    SetInactiveModulationColorValue(Math::Color(129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f));
    SetPictureValue(GUI::GetFormsPath() + "\\MyForm0\\MyForm0.png");
    SetShowOnlyControlsValue(false);
    SetCaptionHeightValue(32.0f);
    SetBottomBorderHeightValue(8.0f);
    SetLeftBorderWidthValue(8.0f);
    SetRightBorderWidthValue(8.0f);
    // The loop goes over the members' addresses, so each new button lands in the member itself and
    // not in a copy.
    for (Core::RefPtr<GUI::Button>* button : {&firstButton, &secondButton, &thirdButton}) {
        *button = TAV_NEW GUI::Button();
        AddChildControl(Core::RefPtr<GUI::Control>(button->Get()));
    }
    // Runs after the loop because the script sets up the buttons, which must exist by then.
    RunFormScript("Quorrin_MyForm0.lua", "Initialize_MyForm0");
    SetVisibleValue(true);
    SetEnabledValue(true);
    SetOpacityValue(1.0f);
}

}  // namespace Quorrin

// The game owns the HUD, the GUI's root: it makes it first thing after the window, gives it its
// turn at the input each frame (after the keyboard and the mouse have updated, before the level),
// draws it over the level's viewports, and releases it first at shut-down.
//
// These four functions are the only places the game touches the HUD's life and frame.
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "tavrin/Tavrin_Game.h"

namespace Tavrin {

void Game::CreateHUD() {
    hud_ = new GUI::HUD();
    hud_->SetInput(GetMouse().Get(), GetKeyboard().Get());
}

void Game::RouteInputToHUD(float dt) {
    if (hud_) hud_->Update(dt);
}

void Game::DrawHUD() {
    if (hud_) hud_->Draw();
}

void Game::DestroyHUD() {
    delete hud_;
    hud_ = nullptr;
}

}  // namespace Tavrin

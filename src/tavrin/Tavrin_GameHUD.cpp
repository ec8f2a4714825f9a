// The game owns the HUD, the GUI's root: it makes it first thing after the window, gives it its
// turn at the input each frame (after the keyboard and the mouse have updated, before the level),
// draws it over the level's viewports, and releases it first at shut-down.
//
// These four functions are the only places the game touches the HUD. Until the GUI module is
// linked into the framework they hold no HUD: input goes straight to the level and nothing is
// drawn over the viewports.
#include "tavrin/Tavrin_Game.h"

namespace Tavrin {

void Game::CreateHUD() { hud_ = nullptr; }

void Game::RouteInputToHUD(float /*dt*/) {}

void Game::DrawHUD() {}

void Game::DestroyHUD() { hud_ = nullptr; }

}  // namespace Tavrin

/*
 * Leaves the menu for the level "loading" through the action handed to RunButton; without a Game
 * instance it does nothing.
 */
#include "game/Quorrin_StartClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(StartClass)

namespace Quorrin {

void StartClass::Update(float /*dt*/) {
    RunButton(this, true, [] {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue("loading");
    });
}

}  // namespace Quorrin

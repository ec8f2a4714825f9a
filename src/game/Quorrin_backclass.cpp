/*
 * Runs a menu button in every update; its action enters the level "Main" if a game instance
 * exists.
 */
#include "game/Quorrin_backclass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(backclass)

namespace Quorrin {

void backclass::Update(float /*dt*/) {
    RunButton(this, true, [] {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue("Main");
    });
}

}  // namespace Quorrin

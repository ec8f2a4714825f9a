/*
 * Sends the running game to the level named "option" on a click; without a game instance nothing
 * happens.
 */
#include "game/Quorrin_OptionClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(OptionClass)

namespace Quorrin {

void OptionClass::Update(float /*dt*/) {
    RunButton(this, true, [] {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue("option");
    });
}

}  // namespace Quorrin

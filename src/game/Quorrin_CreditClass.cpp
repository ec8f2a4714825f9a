/*
 * Passes itself to the shared button step in every update; the action asks for level "Main" if a
 * game exists.
 */
#include "game/Quorrin_CreditClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(CreditClass)

namespace Quorrin {

void CreditClass::Update(float /*dt*/) {
    RunButton(this, true, [] {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue("Main");
    });
}

}  // namespace Quorrin

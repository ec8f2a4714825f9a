/*
 * Runs a menu button in every update and hands it an action that enters the level "tutorial" if a
 * game instance exists.
 */
#include "game/Quorrin_TutorialClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(TutorialClass)

namespace Quorrin {

void TutorialClass::Update(float /*dt*/) {
    RunButton(this, true, [] {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue("tutorial");
    });
}

}  // namespace Quorrin

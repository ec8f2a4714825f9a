/*
 * Runs a menu button that, while the game is paused, flags a restart from the checkpoint and
 * unpauses.
 */
#include "game/Quorrin_RestartClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(RestartClass)

namespace Quorrin {

void RestartClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    // With no game the condition is false, without reading paused through null.
    RunButton(this, game && game->paused, [game] {
        game->restartFromCheckpoint = true;
        game->paused = false;
    });
}

}  // namespace Quorrin

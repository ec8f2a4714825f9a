/*
 * Runs a button, hidden at start, whose action clears the game's paused flag.
 */
#include "game/Quorrin_ResumeClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(ResumeClass)

namespace Quorrin {

void ResumeClass::OnStart() { SetVisibleValue(false); }

void ResumeClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    // The null test comes first because paused is read through game.
    RunButton(this, game && game->paused, [game] { game->paused = false; });
}

}  // namespace Quorrin

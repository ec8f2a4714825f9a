/*
 * Adds up frame times from zero at the start and, once more than one second has passed, asks for
 * the next level in each update.
 */
#include "game/Quorrin_LoadingClass.h"

#include "game/Quorrin_MethodTables.h"
#include "tavrin/Tavrin_Game.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(LoadingClass)

namespace Quorrin {

void LoadingClass::OnStart() {
    elapsed = 0.0f;
    SetHudCursorVisible(false);
}

void LoadingClass::Update(float dt) {
    elapsed += dt;
    if (elapsed <= 1.0f) return;
    if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToNextLevelValue();
}

}  // namespace Quorrin

/*
 * Keeps a rope hidden from the start until PlayerClass's second character is active.
 */
#include "game/Quorrin_Rope1Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(Rope1Class)

namespace Quorrin {

// Without a player, updates leave visibility alone, so this hidden state stays.
void Rope1Class::OnStart() { SetVisibleValue(false); }

void Rope1Class::Update(float /*dt*/) {
    ShowToSecondCharacter<PlayerClass>(*this);
}

}  // namespace Quorrin

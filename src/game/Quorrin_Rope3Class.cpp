/*
 * Does the same job as Rope1Class, but asks Player3Class which character is active.
 */
#include "game/Quorrin_Rope3Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(Rope3Class)

namespace Quorrin {

// Hidden first, since an update finding no player changes nothing.
void Rope3Class::OnStart() { SetVisibleValue(false); }

void Rope3Class::Update(float /*dt*/) {
    ShowToSecondCharacter<Player3Class>(*this);
}

}  // namespace Quorrin

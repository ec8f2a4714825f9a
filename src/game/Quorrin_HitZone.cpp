/*
 * Keeps each hit zone on top of the character its row names, copying that character's x and y in
 * every update.
 */
#include "game/Quorrin_HitZone.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_ROWS(HitZone)

QUORRIN_GAME_ROW(HitZone, hitClass, "PlayerClass", "player")
QUORRIN_GAME_ROW(HitZone, hit2Class, "LoverClass", "lover")
QUORRIN_GAME_ROW(HitZone, hit3Class, "Player3Class", "player")

namespace Quorrin {

void HitZone::OnStart() { StartHitZone(*this); }

void HitZone::Update(float /*dt*/) {
    const HitZoneValues& values = GetValues();
    // Searched afresh each time, so no pointer is kept to a character that may since have been
    // destroyed.
    const Tavrin::GameObject* followed =
        Tavrin::FindObject<Tavrin::GameObject>(Core::String(values.followedName), values.followedClass);
    if (!followed) return;
    SetPositionXValue(followed->GetPositionValue().x);
    SetPositionYValue(followed->GetPositionValue().y);
}

}  // namespace Quorrin

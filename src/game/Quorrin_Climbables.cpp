#include "game/Quorrin_Climbables.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_CLASS(LadderClass)

QUORRIN_IMPLEMENT_CLASS(RopeClass)

namespace Quorrin {

void RopeClass::OnStart() { SetVisibleValue(false); }

// Holding on to this rope, the player climbs by 600 per held key on top of its own force.
void RopeClass::Update(float /*dt*/) {
    PlayerClass* player = Find<PlayerClass>("player");
    if (!player) return;
    SetVisibleValue(!player->firstActive);
    const Tavrin::CollisionInfo info = player->GetCollisionInfo();
    if (player->firstActive) {
        player->onVine = false;
    } else if (player->onVine) {
        if (info.IsCollidedWithTileMap(Core::String("vine"))) player->SetPositionXValue(GetPositionValue().x + 16.0f);
        ClimbForces(*player, 600);
        if (KeyHeld(kKeyLeft) || KeyHeld(kKeyRight)) player->onVine = false;
        StopBody(*player);
    }
    std::vector<std::uint8_t> entries;
    if (!OnTile(info, kVineTile, entries)) player->onVine = false;
}

}  // namespace Quorrin

QUORRIN_IMPLEMENT_ROWS(SecondCharacterRope)

// The first level's vine, and the one the third to fifth levels share.
QUORRIN_GAME_ROW(SecondCharacterRope, Rope1Class, &ShowToSecondCharacter<PlayerClass>)
QUORRIN_GAME_ROW(SecondCharacterRope, Rope3Class, &ShowToSecondCharacter<Player3Class>)

namespace Quorrin {

void SecondCharacterRope::OnStart() { SetVisibleValue(false); }

void SecondCharacterRope::Update(float /*dt*/) { GetValues().showToSecondCharacter(*this); }

}  // namespace Quorrin

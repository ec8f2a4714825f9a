/*
 * Chooses a background's picture and tint from the state of the object "player". The first three
 * classes share Background and differ only in their row's follow function, while bg4Class finds
 * its player itself and also looks at the fall.
 */
#include "game/Quorrin_Backgrounds.h"

#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_ROWS(Background)

QUORRIN_GAME_ROW(Background, bgClass, &FollowCharacter<PlayerClass>)
QUORRIN_GAME_ROW(Background, bg2Class, &FollowCharacter<Player2Class>)
QUORRIN_GAME_ROW(Background, bg3Class, &FollowCharacter<Player3Class>)

namespace Quorrin {

void Background::OnStart() { StartBackground(*this); }

void Background::Update(float /*dt*/) { GetValues().follow(*this); }

}  // namespace Quorrin

QUORRIN_IMPLEMENT_CLASS(bg4Class)

void Quorrin::bg4Class::Update(float /*dt*/) {
    const Player4Class* player = Tavrin::FindObject<Player4Class>("player");
    if (!player) return;
    if (player->firstActive && player->fallActive) ShowFirstPicture(*this);
    else ShowSecondPicture(*this);
    // Must come after the picture choice, because it replaces the tint that goes with picture 1.
    if (!player->fallActive) SetColorValue(kFirstCharacterTint);
}

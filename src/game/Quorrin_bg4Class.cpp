/*
 * Picks the background from two flags of "player", and leaves it unchanged while there is no such
 * player.
 */
#include "game/Quorrin_bg4Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player4Class.h"

QUORRIN_IMPLEMENT_CLASS(bg4Class)

void Quorrin::bg4Class::Update(float /*dt*/) {
    const Player4Class* player = Tavrin::FindObject<Player4Class>("player");
    if (!player) return;
    if (player->firstActive && player->fallActive) ShowFirstPicture(*this);
    else ShowSecondPicture(*this);
    // Must come after the picture call, whose own tint it replaces.
    if (!player->fallActive) SetColorValue(kFirstCharacterTint);
}

/*
 * Switches the master volume between 0 and 1 when its sprite is clicked.
 */
#include "game/Quorrin_MuteClass.h"

#include "game/Quorrin_MethodTables.h"
#include "tavrin/Tavrin_FindObject.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(MuteClass)

namespace Quorrin {

void MuteClass::OnStart() { SetShown(Tavrin::FindObject<Tavrin::Sprite>("ismute"), false); }

// Visible means the sound is on.
void MuteClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    if (!game || !IsHovered(this) || !IsLeftClicked()) return;
    // The sprite's visibility is the state being toggled: visible before the click gives soundOn
    // false, so volume 0.0, a hidden sprite and muted true.
    const bool soundOn = !GetVisibleValue();
    game->SetMasterVolumeValue(soundOn ? 1.0f : 0.0f);
    SetVisibleValue(soundOn);
    game->muted = !soundOn;
}

}  // namespace Quorrin

#include "game/Quorrin_FullClass.h"

#include "game/Quorrin_MethodTables.h"
#include "tavrin/Tavrin_FindObject.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(FullClass)

namespace Quorrin {

void FullClass::OnStart() {
    SetShown(Tavrin::FindObject<Tavrin::Sprite>("isfull"), true);
    SetShown(Tavrin::FindObject<Tavrin::Sprite>("ismute"), true);
}

// Visible means full screen. The mark does not change its frame under the cursor.
void FullClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    if (!game || !IsHovered(this) || !IsLeftClicked()) return;
    game->ToggleFullScreen();
    const bool full = !GetVisibleValue();
    SetVisibleValue(full);
    game->fullScreen = full;
}

}  // namespace Quorrin

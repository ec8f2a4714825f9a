#include "game/Quorrin_Last_Level.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Last_Level)

namespace Quorrin {

void Last_Level::OnStart() {
    SetHudCursorVisible(false);
    if (Tavrin::Sound* music = AddLevelSound(*this, {"sound1", "\\Resources\\MyJukeBoxes\\JukeBox0\\Main_music.ogg"})) {
        music->PlayValue(true);
    }
    AddLevelSound(*this, {"footstep1", "\\Resources\\Sounds\\footstep.ogg", 0, 10.0f, false, 0.0f, 0.0f, 0.0f, 0.2f});
    Tavrin::Level::OnStart();
}

}  // namespace Quorrin

#include "game/Quorrin_Level_Class.h"

#include "game/Quorrin_MethodTables.h"
#include <cstring>
#include "tavrin/Tavrin_FindObject.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Level_Class)

namespace Quorrin {

namespace {

const LevelSound kLevelSounds[] = {
    {"die1", "\\Resources\\Sounds\\die_sfx.ogg"},
    {"footstep1", "\\Resources\\Sounds\\footstep.ogg", 0, 10.0f, false, 0.0f, 0.0f, 0.0f, 0.2f},
    // Positional, loaded with intensity 100 and an intro of 100, silent, then heard within 2.
    {"arrow1", "\\Resources\\Sounds\\arrow.ogg", 1, 100.0f, false, 100.0f, 2160.0f, -295.0f, 0.0f, 2.0f},
    {"bgm1", "\\Resources\\Sounds\\level_bgm.ogg", 0, 0.0f, true, 0.0f, 2160.0f, -295.0f, 0.4f},
    {"girl_fall1", "\\Resources\\Sounds\\girl_fall.ogg", 0, 0.0f},
    {"boulderpush1", "\\Resources\\Sounds\\boulder_push.ogg"},
    {"checkpoint2", "\\Resources\\Sounds\\checkpoint.ogg"},
    {"button1", "\\Resources\\Sounds\\button.ogg"},
};

}  // namespace

// The sounds the level's objects play by name; the music starts at once.
void Level_Class::OnStart() {
    for (const LevelSound& sound : kLevelSounds) {
        AddLevelSound(*this, sound);
        if (std::strcmp(sound.name, "bgm1") != 0) continue;
        if (Tavrin::Sound* music = Tavrin::FindObject<Tavrin::Sound>("bgm1")) music->PlayValue(false);
    }
    Tavrin::Level::OnStart();
}

}  // namespace Quorrin

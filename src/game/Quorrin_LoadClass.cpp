#include "game/Quorrin_LoadClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(LoadClass)

namespace Quorrin {

LoadClass::LoadClass() { BuildMachines(); }

LoadClass::LoadClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
    fadeOn = 1;
}

LoadClass::LoadClass(const LoadClass& other) : GameSprite(other), fadeOn(other.fadeOn), loadSM(CloneMachine(other.loadSM, this)) {}

void LoadClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (loadSM) loadSM->Save(file);
}

void LoadClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (loadSM) loadSM->Load(file);
}

// The class's behaviour builds its machines here.
void LoadClass::BuildMachines() {}

}  // namespace Quorrin

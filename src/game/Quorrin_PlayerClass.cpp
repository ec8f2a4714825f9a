#include "game/Quorrin_PlayerClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(PlayerClass)

namespace Quorrin {

PlayerClass::PlayerClass() { BuildMachines(); }

PlayerClass::PlayerClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

PlayerClass::PlayerClass(const PlayerClass& other) : GameSprite(other), movementSM(CloneMachine(other.movementSM, this)), animationSM(CloneMachine(other.animationSM, this)) {}

void PlayerClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void PlayerClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// The class's behaviour builds its machines here.
void PlayerClass::BuildMachines() {}

}  // namespace Quorrin

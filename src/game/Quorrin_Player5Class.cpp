#include "game/Quorrin_Player5Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Player5Class)

namespace Quorrin {

Player5Class::Player5Class() { BuildMachines(); }

Player5Class::Player5Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Player5Class::Player5Class(const Player5Class& other) : GameSprite(other), movementSM(CloneMachine(other.movementSM, this)), animationSM(CloneMachine(other.animationSM, this)) {}

void Player5Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void Player5Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// The class's behaviour builds its machines here.
void Player5Class::BuildMachines() {}

}  // namespace Quorrin

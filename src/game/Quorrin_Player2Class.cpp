#include "game/Quorrin_Player2Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Player2Class)

namespace Quorrin {

Player2Class::Player2Class() { BuildMachines(); }

Player2Class::Player2Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Player2Class::Player2Class(const Player2Class& other) : GameSprite(other), movementSM(CloneMachine(other.movementSM, this)), animationSM(CloneMachine(other.animationSM, this)) {}

void Player2Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void Player2Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// The class's behaviour builds its machines here.
void Player2Class::BuildMachines() {}

}  // namespace Quorrin

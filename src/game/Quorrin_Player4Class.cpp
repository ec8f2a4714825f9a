#include "game/Quorrin_Player4Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Player4Class)

namespace Quorrin {

Player4Class::Player4Class() { BuildMachines(); }

Player4Class::Player4Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Player4Class::Player4Class(const Player4Class& other) : GameSprite(other), movementSM(CloneMachine(other.movementSM, this)), animationSM(CloneMachine(other.animationSM, this)), animationSM2(CloneMachine(other.animationSM2, this)) {}

void Player4Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
    if (animationSM2) animationSM2->Save(file);
}

void Player4Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
    if (animationSM2) animationSM2->Load(file);
}

// The class's behaviour builds its machines here.
void Player4Class::BuildMachines() {}

}  // namespace Quorrin

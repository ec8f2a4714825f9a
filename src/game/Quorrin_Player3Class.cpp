#include "game/Quorrin_Player3Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Player3Class)

namespace Quorrin {

Player3Class::Player3Class() { BuildMachines(); }

Player3Class::Player3Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Player3Class::Player3Class(const Player3Class& other) : GameSprite(other), movementSM(CloneMachine(other.movementSM, this)), animationSM(CloneMachine(other.animationSM, this)) {}

void Player3Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movementSM) movementSM->Save(file);
    if (animationSM) animationSM->Save(file);
}

void Player3Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movementSM) movementSM->Load(file);
    if (animationSM) animationSM->Load(file);
}

// The class's behaviour builds its machines here.
void Player3Class::BuildMachines() {}

}  // namespace Quorrin

#include "game/Quorrin_Shooter2Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Shooter2Class)

namespace Quorrin {

Shooter2Class::Shooter2Class() { BuildMachines(); }

Shooter2Class::Shooter2Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Shooter2Class::Shooter2Class(const Shooter2Class& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Shooter2Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void Shooter2Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void Shooter2Class::BuildMachines() {}

}  // namespace Quorrin

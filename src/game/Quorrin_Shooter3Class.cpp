#include "game/Quorrin_Shooter3Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Shooter3Class)

namespace Quorrin {

Shooter3Class::Shooter3Class() { BuildMachines(); }

Shooter3Class::Shooter3Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Shooter3Class::Shooter3Class(const Shooter3Class& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Shooter3Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void Shooter3Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void Shooter3Class::BuildMachines() {}

}  // namespace Quorrin

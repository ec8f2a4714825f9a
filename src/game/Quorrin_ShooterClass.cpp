#include "game/Quorrin_ShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ShooterClass)

namespace Quorrin {

ShooterClass::ShooterClass() { BuildMachines(); }

ShooterClass::ShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

ShooterClass::ShooterClass(const ShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void ShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void ShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void ShooterClass::BuildMachines() {}

}  // namespace Quorrin

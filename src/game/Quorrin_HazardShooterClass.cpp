#include "game/Quorrin_HazardShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardShooterClass)

namespace Quorrin {

HazardShooterClass::HazardShooterClass() { BuildMachines(); }

HazardShooterClass::HazardShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

HazardShooterClass::HazardShooterClass(const HazardShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void HazardShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void HazardShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void HazardShooterClass::BuildMachines() {}

}  // namespace Quorrin

#include "game/Quorrin_HazardVisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardVisShooterClass)

namespace Quorrin {

HazardVisShooterClass::HazardVisShooterClass() { BuildMachines(); }

HazardVisShooterClass::HazardVisShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

HazardVisShooterClass::HazardVisShooterClass(const HazardVisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void HazardVisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void HazardVisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void HazardVisShooterClass::BuildMachines() {}

}  // namespace Quorrin

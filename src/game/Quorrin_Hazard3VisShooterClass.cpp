#include "game/Quorrin_Hazard3VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard3VisShooterClass)

namespace Quorrin {

Hazard3VisShooterClass::Hazard3VisShooterClass() { BuildMachines(); }

Hazard3VisShooterClass::Hazard3VisShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Hazard3VisShooterClass::Hazard3VisShooterClass(const Hazard3VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard3VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void Hazard3VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void Hazard3VisShooterClass::BuildMachines() {}

}  // namespace Quorrin

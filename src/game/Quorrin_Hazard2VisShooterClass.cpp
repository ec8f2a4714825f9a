#include "game/Quorrin_Hazard2VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2VisShooterClass)

namespace Quorrin {

Hazard2VisShooterClass::Hazard2VisShooterClass() { BuildMachines(); }

Hazard2VisShooterClass::Hazard2VisShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Hazard2VisShooterClass::Hazard2VisShooterClass(const Hazard2VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard2VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void Hazard2VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void Hazard2VisShooterClass::BuildMachines() {}

}  // namespace Quorrin

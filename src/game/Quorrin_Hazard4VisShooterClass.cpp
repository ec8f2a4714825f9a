#include "game/Quorrin_Hazard4VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard4VisShooterClass)

namespace Quorrin {

Hazard4VisShooterClass::Hazard4VisShooterClass() { BuildMachines(); }

Hazard4VisShooterClass::Hazard4VisShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Hazard4VisShooterClass::Hazard4VisShooterClass(const Hazard4VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard4VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void Hazard4VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void Hazard4VisShooterClass::BuildMachines() {}

}  // namespace Quorrin

#include "game/Quorrin_Hazard2ShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2ShooterClass)

namespace Quorrin {

Hazard2ShooterClass::Hazard2ShooterClass() { BuildMachines(); }

Hazard2ShooterClass::Hazard2ShooterClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

Hazard2ShooterClass::Hazard2ShooterClass(const Hazard2ShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard2ShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

void Hazard2ShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
}

// The class's behaviour builds its machines here.
void Hazard2ShooterClass::BuildMachines() {}

}  // namespace Quorrin

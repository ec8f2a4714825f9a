#include "game/Quorrin_Hazard3VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard3VisShooterClass)

namespace Quorrin {

const ShooterMembers Hazard3VisShooterClass::kMembers = {"HazardClone", 2.0f, "master2Hazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        20.0f, 20.0f, false, false, false};

namespace {
using Family = ShooterFamily<Hazard3VisShooterClass>;
}

Hazard3VisShooterClass::Hazard3VisShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Hazard3VisShooterClass::Hazard3VisShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

Hazard3VisShooterClass::Hazard3VisShooterClass(const Hazard3VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard3VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    Family::Save(*this, file);
}

void Hazard3VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    Family::Load(*this, file);
}

void Hazard3VisShooterClass::OnStart() { Family::Start(*this); }

void Hazard3VisShooterClass::Update(float dt) { Family::Update(*this, dt); }

void Hazard3VisShooterClass::HazardCloneOnEnter(float /*dt*/) { Family::CloneStep(*this); }

void Hazard3VisShooterClass::BuildMachines() { shooterSM = Family::BuildMachine(this, &Hazard3VisShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

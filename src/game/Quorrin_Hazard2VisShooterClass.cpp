#include "game/Quorrin_Hazard2VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2VisShooterClass)

namespace Quorrin {

const ShooterMembers Hazard2VisShooterClass::kMembers = {"HazardClone", 2.0f, "master2Hazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        20.0f, 20.0f, false, false, false};

namespace {
using Family = ShooterFamily<Hazard2VisShooterClass>;
}

Hazard2VisShooterClass::Hazard2VisShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Hazard2VisShooterClass::Hazard2VisShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

Hazard2VisShooterClass::Hazard2VisShooterClass(const Hazard2VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard2VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    Family::Save(*this, file);
}

void Hazard2VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    Family::Load(*this, file);
}

void Hazard2VisShooterClass::OnStart() { Family::Start(*this); }

void Hazard2VisShooterClass::Update(float dt) { Family::Update(*this, dt); }

void Hazard2VisShooterClass::HazardCloneOnEnter(float /*dt*/) { Family::CloneStep(*this); }

void Hazard2VisShooterClass::BuildMachines() { shooterSM = Family::BuildMachine(this, &Hazard2VisShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

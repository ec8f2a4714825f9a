/*
 * Connects a hazard shooter to the shared ShooterFamily code: construction builds the machine,
 * OnStart fixes the start point, and Update runs the machine, whose clone state calls back into
 * HazardCloneOnEnter to make a hazard.
 */
#include "game/Quorrin_HazardVisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardVisShooterClass)

namespace Quorrin {

// With 20 as both the lowest and the highest speed, each hazard falls at (0, -20).
const ShooterMembers HazardVisShooterClass::kMembers = {"HazardClone", 2.0f, "master2Hazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        20.0f, 20.0f, false, false, false};

HazardVisShooterClass::HazardVisShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
HazardVisShooterClass::HazardVisShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

// Takes a clone of the other's machine in place of a newly built one, so the two shooters run
// independently.
HazardVisShooterClass::HazardVisShooterClass(const HazardVisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void HazardVisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<HazardVisShooterClass>::Save(*this, file);
}

void HazardVisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<HazardVisShooterClass>::Load(*this, file);
}

void HazardVisShooterClass::OnStart() { ShooterFamily<HazardVisShooterClass>::Start(*this); }

void HazardVisShooterClass::Update(float dt) { ShooterFamily<HazardVisShooterClass>::Update(*this, dt); }

// The time step is unused because the machine has already done the waiting by the time it enters
// this state.
void HazardVisShooterClass::HazardCloneOnEnter(float /*dt*/) { ShooterFamily<HazardVisShooterClass>::CloneStep(*this); }

void HazardVisShooterClass::BuildMachines() { shooterSM = ShooterFamily<HazardVisShooterClass>::BuildMachine(this, &HazardVisShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

/*
 * Drops hazards by passing each step to the shared ShooterFamily code, which works on this
 * object's start point and machine. The machine's one condition always holds, so its clone state
 * comes round every 2 s and its enter hook makes the next copy.
 */
#include "game/Quorrin_HazardShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardShooterClass)

namespace Quorrin {

// The speed bounds differ, 15 and 30, so hazards from one shooter can fall at different speeds.
const ShooterMembers HazardShooterClass::kMembers = {"HazardClone", 2.0f, "masterHazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        15.0f, 30.0f, true, false, false};

HazardShooterClass::HazardShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
HazardShooterClass::HazardShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

// Cloning with this as owner makes the copy's machine call the copy's own hook, not the other
// shooter's.
HazardShooterClass::HazardShooterClass(const HazardShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void HazardShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<HazardShooterClass>::Save(*this, file);
}

void HazardShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<HazardShooterClass>::Load(*this, file);
}

void HazardShooterClass::OnStart() { ShooterFamily<HazardShooterClass>::Start(*this); }

void HazardShooterClass::Update(float dt) { ShooterFamily<HazardShooterClass>::Update(*this, dt); }

void HazardShooterClass::HazardCloneOnEnter(float /*dt*/) { ShooterFamily<HazardShooterClass>::CloneStep(*this); }

void HazardShooterClass::BuildMachines() { shooterSM = ShooterFamily<HazardShooterClass>::BuildMachine(this, &HazardShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

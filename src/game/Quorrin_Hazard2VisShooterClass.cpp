/*
 * Drives a hazard shooter through the shared ShooterFamily code: the constructors build the
 * machine, OnStart and Update pass to the family, and the clone state's enter hook comes back here
 * to make a hazard by the kMembers row.
 */
#include "game/Quorrin_Hazard2VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2VisShooterClass)

namespace Quorrin {

// Both speed bounds are 20, so every hazard falls at the same speed, (0, -20) with this direction.
const ShooterMembers Hazard2VisShooterClass::kMembers = {"HazardClone", 2.0f, "master2Hazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        20.0f, 20.0f, false, false, false};

Hazard2VisShooterClass::Hazard2VisShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Hazard2VisShooterClass::Hazard2VisShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

// Does not run BuildMachines: the copy gets its machine by cloning the other's, with this object
// as the new owner.
Hazard2VisShooterClass::Hazard2VisShooterClass(const Hazard2VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard2VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<Hazard2VisShooterClass>::Save(*this, file);
}

// Reads in the order Save writes, sprite part before machine; changing one alone would misread the
// record.
void Hazard2VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<Hazard2VisShooterClass>::Load(*this, file);
}

void Hazard2VisShooterClass::OnStart() { ShooterFamily<Hazard2VisShooterClass>::Start(*this); }

void Hazard2VisShooterClass::Update(float dt) { ShooterFamily<Hazard2VisShooterClass>::Update(*this, dt); }

void Hazard2VisShooterClass::HazardCloneOnEnter(float /*dt*/) { ShooterFamily<Hazard2VisShooterClass>::CloneStep(*this); }

void Hazard2VisShooterClass::BuildMachines() { shooterSM = ShooterFamily<Hazard2VisShooterClass>::BuildMachine(this, &Hazard2VisShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

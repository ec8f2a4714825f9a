/*
 * A shooter whose behaviour is the shared ShooterFamily code, fed by the kMembers row and by the
 * hook that BuildMachines hands to the machine. Start runs first, Update then drives the machine,
 * and entering the clone state makes the hazard.
 */
#include "game/Quorrin_Hazard2ShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2ShooterClass)

namespace Quorrin {

// Direction (0, -1) points down, and the speed is drawn between 15 and 30, so a draw of 20 moves a
// hazard at (0, -20).
const ShooterMembers Hazard2ShooterClass::kMembers = {"HazardClone", 2.0f, "masterHazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        15.0f, 30.0f, true, false, false};

Hazard2ShooterClass::Hazard2ShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Hazard2ShooterClass::Hazard2ShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

// The machine is cloned for this object, since a shared pointer would leave two shooters running
// one machine.
Hazard2ShooterClass::Hazard2ShooterClass(const Hazard2ShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard2ShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<Hazard2ShooterClass>::Save(*this, file);
}

void Hazard2ShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<Hazard2ShooterClass>::Load(*this, file);
}

void Hazard2ShooterClass::OnStart() { ShooterFamily<Hazard2ShooterClass>::Start(*this); }

void Hazard2ShooterClass::Update(float dt) { ShooterFamily<Hazard2ShooterClass>::Update(*this, dt); }

void Hazard2ShooterClass::HazardCloneOnEnter(float /*dt*/) { ShooterFamily<Hazard2ShooterClass>::CloneStep(*this); }

void Hazard2ShooterClass::BuildMachines() { shooterSM = ShooterFamily<Hazard2ShooterClass>::BuildMachine(this, &Hazard2ShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

/*
 * Runs a shooter whose hazards rise instead of fall, using the shared ShooterFamily code for
 * start, update, cloning and the saved machine. The constructors that build a machine tie it to
 * this object and to HazardCloneOnEnter, which the machine calls on entering its clone state.
 */
#include "game/Quorrin_Hazard4VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard4VisShooterClass)

namespace Quorrin {

// The positive y direction is what sends the hazards up: at the fixed speed of 20 they move at (0,
// 20).
const ShooterMembers Hazard4VisShooterClass::kMembers = {"HazardClone", 2.0f, "masterHazard", "hazard", Math::Vector2D(0.0f, 1.0f),
                                        20.0f, 20.0f, false, false, false};

Hazard4VisShooterClass::Hazard4VisShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Hazard4VisShooterClass::Hazard4VisShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

Hazard4VisShooterClass::Hazard4VisShooterClass(const Hazard4VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

// The machine follows the sprite part in the record, and Load has to read them in this same order.
void Hazard4VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<Hazard4VisShooterClass>::Save(*this, file);
}

void Hazard4VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<Hazard4VisShooterClass>::Load(*this, file);
}

void Hazard4VisShooterClass::OnStart() { ShooterFamily<Hazard4VisShooterClass>::Start(*this); }

void Hazard4VisShooterClass::Update(float dt) { ShooterFamily<Hazard4VisShooterClass>::Update(*this, dt); }

void Hazard4VisShooterClass::HazardCloneOnEnter(float /*dt*/) { ShooterFamily<Hazard4VisShooterClass>::CloneStep(*this); }

void Hazard4VisShooterClass::BuildMachines() { shooterSM = ShooterFamily<Hazard4VisShooterClass>::BuildMachine(this, &Hazard4VisShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

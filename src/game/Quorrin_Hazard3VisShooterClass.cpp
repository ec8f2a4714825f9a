/*
 * Runs a hazard shooter on the shared ShooterFamily code, with the class supplying its row, its
 * machine and its enter hook. The copies are of the class that Projectile names in the header,
 * which is Hazard2VisClass, so changing the rules of Hazard3VisClass does not alter what this
 * shooter drops.
 */
#include "game/Quorrin_Hazard3VisShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard3VisShooterClass)

namespace Quorrin {

// The template is looked up under "master2Hazard"; equal speed bounds of 20 leave nothing to
// chance.
const ShooterMembers Hazard3VisShooterClass::kMembers = {"HazardClone", 2.0f, "master2Hazard", "hazard", Math::Vector2D(0.0f, -1.0f),
                                        20.0f, 20.0f, false, false, false};

Hazard3VisShooterClass::Hazard3VisShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Hazard3VisShooterClass::Hazard3VisShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

Hazard3VisShooterClass::Hazard3VisShooterClass(const Hazard3VisShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Hazard3VisShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<Hazard3VisShooterClass>::Save(*this, file);
}

// The sprite part must come first: it restores the place that the family's load then takes as the
// start point.
void Hazard3VisShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<Hazard3VisShooterClass>::Load(*this, file);
}

void Hazard3VisShooterClass::OnStart() { ShooterFamily<Hazard3VisShooterClass>::Start(*this); }

void Hazard3VisShooterClass::Update(float dt) { ShooterFamily<Hazard3VisShooterClass>::Update(*this, dt); }

void Hazard3VisShooterClass::HazardCloneOnEnter(float /*dt*/) { ShooterFamily<Hazard3VisShooterClass>::CloneStep(*this); }

void Hazard3VisShooterClass::BuildMachines() { shooterSM = ShooterFamily<Hazard3VisShooterClass>::BuildMachine(this, &Hazard3VisShooterClass::HazardCloneOnEnter); }

}  // namespace Quorrin

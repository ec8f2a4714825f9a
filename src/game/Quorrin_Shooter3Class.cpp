/*
 * Drives a shooter whose arrows fly right, with the work done by ShooterFamily and the differences
 * held in kMembers. The constructors give it a machine, OnStart notes the start point, and each
 * Update advances the machine until its clone state enters ArrowCloneOnEnter, which makes one
 * arrow.
 */
#include "game/Quorrin_Shooter3Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Shooter3Class)

namespace Quorrin {

// The speed is drawn because the first flag is set: a draw of 18 times the direction (1, 0) gives
// the velocity (18, 0).
const ShooterMembers Shooter3Class::kMembers = {"ArrowClone", 4.0f, "masterArrow", "arrow", Math::Vector2D(1.0f, 0.0f),
                                        16.0f, 19.0f, true, false, false};

Shooter3Class::Shooter3Class() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Shooter3Class::Shooter3Class(lua_State* L) : GameSprite(L) { BuildMachines(); }

// BuildMachines is not run here: the machine is cloned from the other shooter's, with this object
// passed as the new owner.
Shooter3Class::Shooter3Class(const Shooter3Class& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Shooter3Class::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<Shooter3Class>::Save(*this, file);
}

void Shooter3Class::Load(Core::File& file) {
    GameSprite::Load(file);
    ShooterFamily<Shooter3Class>::Load(*this, file);
}

void Shooter3Class::OnStart() { ShooterFamily<Shooter3Class>::Start(*this); }

void Shooter3Class::Update(float dt) { ShooterFamily<Shooter3Class>::Update(*this, dt); }

void Shooter3Class::ArrowCloneOnEnter(float /*dt*/) { ShooterFamily<Shooter3Class>::CloneStep(*this); }

void Shooter3Class::BuildMachines() { shooterSM = ShooterFamily<Shooter3Class>::BuildMachine(this, &Shooter3Class::ArrowCloneOnEnter); }

}  // namespace Quorrin

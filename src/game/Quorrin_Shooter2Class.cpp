/*
 * Runs an arrow shooter by forwarding its steps to ShooterFamily, which reads kMembers for
 * everything that sets this shooter apart. Construction builds the machine, OnStart records the
 * point copies leave from, and Update drives the machine, whose clone state calls back into
 * ArrowCloneOnEnter.
 */
#include "game/Quorrin_Shooter2Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Shooter2Class)

namespace Quorrin {

// Entries follow the field order of ShooterMembers. A drawn speed of 17 gives a copy the velocity
// (-17, 0), so it flies left, flipped and without a sound.
const ShooterMembers Shooter2Class::kMembers = {"ArrowClone", 4.0f, "masterArrow", "arrow", Math::Vector2D(-1.0f, 0.0f),
                                        16.0f, 19.0f, true, true, false};

Shooter2Class::Shooter2Class() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
Shooter2Class::Shooter2Class(lua_State* L) : GameSprite(L) { BuildMachines(); }

Shooter2Class::Shooter2Class(const Shooter2Class& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Shooter2Class::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<Shooter2Class>::Save(*this, file);
}

void Shooter2Class::Load(Core::File& file) {
    // The sprite part comes first because the family's Load takes the start point from the
    // position it restores.
    GameSprite::Load(file);
    ShooterFamily<Shooter2Class>::Load(*this, file);
}

void Shooter2Class::OnStart() { ShooterFamily<Shooter2Class>::Start(*this); }

void Shooter2Class::Update(float dt) { ShooterFamily<Shooter2Class>::Update(*this, dt); }

void Shooter2Class::ArrowCloneOnEnter(float /*dt*/) { ShooterFamily<Shooter2Class>::CloneStep(*this); }

void Shooter2Class::BuildMachines() { shooterSM = ShooterFamily<Shooter2Class>::BuildMachine(this, &Shooter2Class::ArrowCloneOnEnter); }

}  // namespace Quorrin

/*
 * Connects a shooter of left-flying arrows to the shared ShooterFamily steps. The machine built at
 * construction holds ArrowCloneOnEnter as its hook, so Update does not create arrows directly: it
 * advances the machine, and entering the clone state does. Copies leave from the point OnStart or
 * Load recorded.
 */
#include "game/Quorrin_ShooterClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ShooterClass)

namespace Quorrin {

// The last flag asks for the sound "arrow1" after each copy, and the one before it leaves the copy
// unflipped.
const ShooterMembers ShooterClass::kMembers = {"ArrowClone", 3.0f, "masterArrow", "arrow", Math::Vector2D(-1.0f, 0.0f),
                                        16.0f, 19.0f, true, false, true};

ShooterClass::ShooterClass() { BuildMachines(); }

// A script that passes no animation still gets the machine: without it the shooter would have
// nothing to run.
ShooterClass::ShooterClass(lua_State* L) : GameSprite(L) { BuildMachines(); }

ShooterClass::ShooterClass(const ShooterClass& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void ShooterClass::Save(Core::File& file) {
    GameSprite::Save(file);
    ShooterFamily<ShooterClass>::Save(*this, file);
}

void ShooterClass::Load(Core::File& file) {
    // Load reads in the order Save wrote, sprite part and then machine; swapping either side alone
    // would misread the file.
    GameSprite::Load(file);
    ShooterFamily<ShooterClass>::Load(*this, file);
}

void ShooterClass::OnStart() { ShooterFamily<ShooterClass>::Start(*this); }

void ShooterClass::Update(float dt) { ShooterFamily<ShooterClass>::Update(*this, dt); }

void ShooterClass::ArrowCloneOnEnter(float /*dt*/) { ShooterFamily<ShooterClass>::CloneStep(*this); }

void ShooterClass::BuildMachines() { shooterSM = ShooterFamily<ShooterClass>::BuildMachine(this, &ShooterClass::ArrowCloneOnEnter); }

}  // namespace Quorrin

/*
 * Paces an enemy left and right at speed 10 through a state machine. Both ordinary constructors
 * build the machine, while a clone gets a copy bound to itself. Update only steps the machine; the
 * Face and Run hooks do the turning and moving. Save and Load must both take the sprite part
 * first, then the machine.
 */
#include "game/Quorrin_enemyPatrol.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PacingMachine.h"

QUORRIN_IMPLEMENT_CLASS(enemyPatrol)

namespace Quorrin {

enemyPatrol::enemyPatrol() { BuildMachines(); }

enemyPatrol::enemyPatrol(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

enemyPatrol::enemyPatrol(const enemyPatrol& other) : GameSprite(other), patrol(CloneMachine(other.patrol, this)) {}

void enemyPatrol::Save(Core::File& file) {
    GameSprite::Save(file);
    if (patrol) patrol->Save(file);
}

void enemyPatrol::Load(Core::File& file) {
    GameSprite::Load(file);
    if (patrol) patrol->Load(file);
}

// Starts in its second state, moving right.
void enemyPatrol::BuildMachines() { patrol = BuildPacingMachine(this, "S1", "S0", 4.0f, 1, "patrol"); }

void enemyPatrol::Update(float dt) {
    if (patrol) patrol->Update(dt);
}

void enemyPatrol::FaceLeft(float /*dt*/) { SetFlipHorizontalValue(false); }
// The picture faces left when unflipped, so running right needs the flip.
void enemyPatrol::FaceRight(float /*dt*/) { SetFlipHorizontalValue(true); }
void enemyPatrol::RunLeft(float /*dt*/) { SetVelocityValue(Math::Vector2D(-10.0f, 0.0f)); }
void enemyPatrol::RunRight(float /*dt*/) { SetVelocityValue(Math::Vector2D(10.0f, 0.0f)); }

}  // namespace Quorrin

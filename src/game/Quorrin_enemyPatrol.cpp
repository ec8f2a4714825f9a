#include "game/Quorrin_enemyPatrol.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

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

// The class's behaviour builds its machines here.
void enemyPatrol::BuildMachines() {}

}  // namespace Quorrin

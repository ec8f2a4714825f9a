/*
 * Manages the enemy's movement machine through construction, cloning and storage.
 */
#include "game/Quorrin_enemy1Class.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(enemy1Class)

namespace Quorrin {

enemy1Class::enemy1Class() { BuildMachines(); }

enemy1Class::enemy1Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

// The machine is cloned with the new enemy as its owner, so that the two do not share one
// machine's state.
enemy1Class::enemy1Class(const enemy1Class& other) : GameSprite(other), movement(CloneMachine(other.movement, this)) {}

void enemy1Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movement) movement->Save(file);
}

void enemy1Class::Load(Core::File& file) {
    GameSprite::Load(file);
    // Reads in the order Save wrote; swapping the two parts would misread the file.
    if (movement) movement->Load(file);
}

// The class's behaviour builds its machines here.
void enemy1Class::BuildMachines() {}

}  // namespace Quorrin

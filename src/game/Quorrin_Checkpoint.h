#pragma once
// The checkpoints: one behaviour for every level's player class, each design class a row naming
// the take of its player class. In every update a checkpoint touched by its player (the object
// "player" of that class) stores its own position, truncated toward zero, as the player's
// respawn point, plays "checkpoint2" and shows its taken look. The copy constructor (Clone)
// copies the sprite part; Save and Load are the sprite's.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct CheckpointValues {
    void (*take)(Tavrin::Sprite& checkpoint);   // TakeCheckpoint of the row's player class
};

class Checkpoint : public GameSprite<Checkpoint> {
    QUORRIN_ROW_CLASS(Checkpoint, CheckpointValues)
public:
    explicit Checkpoint(const Row& row) { SetRow(row); }
    Checkpoint(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    Checkpoint(const Checkpoint& other) = default;

    void Update(float dt) override;
};

}  // namespace Quorrin

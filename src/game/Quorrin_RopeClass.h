#pragma once
// Rope or vine: a tile map shown only to the second character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class RopeClass : public GameTileMap<RopeClass> {
    QUORRIN_GAME_CLASS(RopeClass)
public:
    RopeClass() = default;
    explicit RopeClass(lua_State* L) : GameTileMap(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

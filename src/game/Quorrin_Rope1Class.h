#pragma once
// Rope or vine: a tile map shown only to the second character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Rope1Class : public GameTileMap<Rope1Class> {
    QUORRIN_GAME_CLASS(Rope1Class)
public:
    Rope1Class() = default;
    explicit Rope1Class(lua_State* L) : GameTileMap(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

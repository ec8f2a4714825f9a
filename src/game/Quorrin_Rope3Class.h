#pragma once
// Rope or vine: a tile map shown only to the second character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Rope3Class : public GameTileMap<Rope3Class> {
    QUORRIN_GAME_CLASS(Rope3Class)
public:
    Rope3Class() = default;
    explicit Rope3Class(lua_State* L) : GameTileMap(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

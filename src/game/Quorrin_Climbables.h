#pragma once
// The tile maps a player climbs: the ladder, the rope, and the vines only the second character
// sees (one behaviour, a row each).
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// Ladder: a tile map the players climb.
class LadderClass : public GameTileMap<LadderClass> {
    QUORRIN_GAME_CLASS(LadderClass)
public:
    LadderClass() = default;
    explicit LadderClass(lua_State* L) : GameTileMap(L) {}
};

// Rope or vine: a tile map shown only to the second character.
class RopeClass : public GameTileMap<RopeClass> {
    QUORRIN_GAME_CLASS(RopeClass)
public:
    RopeClass() = default;
    explicit RopeClass(lua_State* L) : GameTileMap(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

// The ropes or vines the second character climbs: a tile map shown only while its level's player
// has the second character active, hidden from the start. The rows differ in the player class
// they ask. The copy constructor (Clone) copies the tile map part only.
struct SecondCharacterRopeValues {
    // Shows the rope while the "player" of the row's player class has its second character
    // active, hides it otherwise; without that player the rope stays as it is.
    void (*showToSecondCharacter)(Tavrin::GameObject& rope);
};

class SecondCharacterRope : public GameTileMap<SecondCharacterRope> {
    QUORRIN_ROW_CLASS(SecondCharacterRope, SecondCharacterRopeValues)
public:
    explicit SecondCharacterRope(const Row& row) { SetRow(row); }
    SecondCharacterRope(const Row& row, lua_State* L) : GameTileMap(L, row.name) { SetRow(row); }
    SecondCharacterRope(const SecondCharacterRope& other) = default;

    void OnStart() override;
    void Update(float dt) override;
};

// Its design classes.
namespace rows {
extern const SecondCharacterRope::Row kRope1Class;
extern const SecondCharacterRope::Row kRope3Class;
}  // namespace rows

}  // namespace Quorrin

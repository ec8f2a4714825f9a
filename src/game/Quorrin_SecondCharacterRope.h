#pragma once
// The ropes or vines the second character climbs: a tile map shown only while its level's player
// has the second character active, hidden from the start. The rows differ in the player class
// they ask. The copy constructor (Clone) copies the tile map part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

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

#pragma once
// The hidden objects: two design classes of one behaviour. A hidden object is shown only to the
// second character of its row's player class: in every update it reads the `firstActive` flag of
// the "player" of that class (Quorrin_CharacterLook.h); without that player nothing changes.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct HiddenObjectValues {
    // Shows the object to the second character of the "player" of one player class.
    void (*showToSecondCharacter)(Tavrin::Sprite& object);
};

class HiddenObject : public GameSprite<HiddenObject> {
    QUORRIN_ROW_CLASS(HiddenObject, HiddenObjectValues)
public:
    explicit HiddenObject(const Row& row) { SetRow(row); }
    HiddenObject(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }

    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// The HUD markers: one behaviour, each design class a row naming the mark of its player class.
// In every update the marker moves to the x of the sprite "first" while the first character of
// the object "player" of that class is active, else of "second"; without that player or sprite
// it stays. The copy constructor (Clone) copies the sprite part; Save and Load are the sprite's.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct CharacterMarkerValues {
    void (*mark)(Tavrin::GameObject& marker);   // MarkActiveCharacter of the row's player class
};

class CharacterMarker : public GameSprite<CharacterMarker> {
    QUORRIN_ROW_CLASS(CharacterMarker, CharacterMarkerValues)
public:
    explicit CharacterMarker(const Row& row) { SetRow(row); }
    CharacterMarker(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    CharacterMarker(const CharacterMarker& other) = default;

    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// The level backgrounds: those of the first three levels (one behaviour, a row each) and the
// fourth level's, which follows the opening fall.
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The backgrounds of the first three levels: one behaviour, each design class a row naming the
// follow of its player class. A background starts white and opaque; in every update it shows
// picture 0 in white while the first character of the object "player" of that class is active,
// else picture 1 tinted (see FollowCharacter); without that player the update changes nothing.
// The copy constructor (Clone) copies the sprite part; Save and Load are the sprite's.
struct BackgroundValues {
    void (*follow)(Tavrin::Sprite& background);   // FollowCharacter of the row's player class
};

class Background : public GameSprite<Background> {
    QUORRIN_ROW_CLASS(Background, BackgroundValues)
public:
    explicit Background(const Row& row) { SetRow(row); }
    Background(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    Background(const Background& other) = default;

    void OnStart() override;
    void Update(float dt) override;
};

// Background: picture and tint follow the active character.
class bg4Class : public GameSprite<bg4Class> {
    QUORRIN_GAME_CLASS(bg4Class)
public:
    bg4Class() = default;
    explicit bg4Class(lua_State* L) : GameSprite(L) {}

    void OnStart() override { StartBackground(*this); }
    // Picture 0 in white only for the first character during the Player4Class "player"'s opening
    // fall; tinted picture 1 for the second character during the fall; untinted picture 1 after it.
    void Update(float dt) override;
};

}  // namespace Quorrin

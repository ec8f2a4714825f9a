#pragma once
// The arrows: three design classes of one behaviour, each a row of destroy rules. An arrow flies
// where its shooter sent it until it hits one of its row's sprite or static segments, "boulder",
// "player" or "hitbox", or has gone past its range along x. Its update, in order: the row's
// segments and "boulder"; the switch rule, for a row that has it; the horizontal flip, every
// update; "player", "hitbox" and the row's late static segments; the range.
//
// The copy constructor (Clone) copies the sprite part only (and the row); Save and Load are the
// sprite's; a load restarts the range at the loaded place.
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

struct ArrowValues {
    UserIds spriteSegments;        // another sprite's segments that end the arrow
    UserIds staticSegments;        // the level's static segments, tested with the sprite's
    UserIds lateStaticSegments;    // static segments tested with the player's touch
    RangeRule range;               // along x
    bool stopsGroup11AfterSwitch;  // once the Switch3Class "switch" is pressed, group 11 is no longer met
};

class Arrow : public GameSprite<Arrow> {
    QUORRIN_ROW_CLASS(Arrow, ArrowValues)
public:
    explicit Arrow(const Row& row) { SetRow(row); }
    Arrow(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    Arrow(const Arrow& other) : GameSprite(other) {}

    void OnStart() override { startX = GetPositionValue().x; }
    // The start is not in the record and a loaded object does not start again: its range counts
    // from its loaded place (a template stays where it stands).
    void Load(Core::File& file) override;
    void Update(float dt) override;

    float startX = 0.0f;   // x where the arrow started; its range counts from there

private:
    // Once the switch "switch" is pressed, the arrow no longer collides with group 11.
    void StopGroup11AfterSwitch();
};

}  // namespace Quorrin

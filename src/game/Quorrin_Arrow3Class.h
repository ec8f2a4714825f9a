#pragma once
// Arrow: flies right until it hits a sprite segment 3, 11 or 1, a static segment 0, 1, 2 or 11,
// "boulder", "player" or "hitbox", or has gone 400 to the right of its start. Once the
// Switch3Class "switch" is pressed it stops colliding with collision group 11.
// The copy constructor (Clone) copies the sprite part only; Save and Load are the sprite's; a load
// restarts the range at the loaded place.
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

class Arrow3Class : public GameSprite<Arrow3Class> {
    QUORRIN_GAME_CLASS(Arrow3Class)
public:
    static const ArrowRules kRules;

    Arrow3Class() = default;
    explicit Arrow3Class(lua_State* L) : GameSprite(L) {}
    Arrow3Class(const Arrow3Class& other) : GameSprite(other) {}

    void OnStart() override { startX = GetPositionValue().x; }
    // The start is not in the record and a loaded object does not start again: its range counts
    // from its loaded place (a template stays where it stands).
    void Load(Core::File& file) override {
        GameSprite::Load(file);
        startX = GetPositionValue().x;
    }
    void Update(float /*dt*/) override { UpdateArrow(*this, startX, kRules); }

    // Once the switch "switch" is pressed, the arrow no longer collides with group 11.
    static void StopGroup11AfterSwitch(Tavrin::Sprite& arrow);

    float startX = 0.0f;   // x where the arrow started; its range counts from there
};

}  // namespace Quorrin

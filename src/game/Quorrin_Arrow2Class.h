#pragma once
// Arrow: flies left until it hits a sprite segment 3, 11 or 1, "boulder", "player" or
// "hitbox", or has gone 1000 to the left of its start.
// The copy constructor (Clone) copies the sprite part only; Save and Load are the sprite's; a load
// restarts the range at the loaded place.
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

class Arrow2Class : public GameSprite<Arrow2Class> {
    QUORRIN_GAME_CLASS(Arrow2Class)
public:
    static const ArrowRules kRules;

    Arrow2Class() = default;
    explicit Arrow2Class(lua_State* L) : GameSprite(L) {}
    Arrow2Class(const Arrow2Class& other) : GameSprite(other) {}

    void OnStart() override { startX = GetPositionValue().x; }
    // The start is not in the record and a loaded object does not start again: its range counts
    // from its loaded place (a template stays where it stands).
    void Load(Core::File& file) override {
        GameSprite::Load(file);
        startX = GetPositionValue().x;
    }
    void Update(float /*dt*/) override { UpdateArrow(*this, startX, kRules); }

    float startX = 0.0f;   // x where the arrow started; its range counts from there
};

}  // namespace Quorrin

#pragma once
// Falling hazard: ends on a static segment 0 or 1 or on touching "player" or "hitbox", with no
// range limit; drawn only while the Player2Class "player"'s second character is active.
// The copy constructor (Clone) copies the sprite part only; Save and Load are the sprite's; a load
// restarts the range at the loaded place.
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

class Hazard2Class : public GameSprite<Hazard2Class> {
    QUORRIN_GAME_CLASS(Hazard2Class)
public:
    static const HazardRules kRules;

    Hazard2Class() = default;
    explicit Hazard2Class(lua_State* L) : GameSprite(L) {}
    Hazard2Class(const Hazard2Class& other) : GameSprite(other) {}

    void OnStart() override { startY = GetPositionValue().y; }
    // The start is not in the record and a loaded object does not start again: its range counts
    // from its loaded place (a template stays where it stands).
    void Load(Core::File& file) override {
        GameSprite::Load(file);
        startY = GetPositionValue().y;
    }
    void Update(float /*dt*/) override { UpdateHazard(*this, startY, kRules); }

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

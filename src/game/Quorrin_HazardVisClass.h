#pragma once
// Falling hazard: ends 1000 below its start or on another sprite's segment 1.
// The copy constructor (Clone) copies the sprite part only; Save and Load are the sprite's; a load
// restarts the range at the loaded place.
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

class HazardVisClass : public GameSprite<HazardVisClass> {
    QUORRIN_GAME_CLASS(HazardVisClass)
public:
    static const HazardRules kRules;

    HazardVisClass() = default;
    explicit HazardVisClass(lua_State* L) : GameSprite(L) {}
    HazardVisClass(const HazardVisClass& other) : GameSprite(other) {}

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

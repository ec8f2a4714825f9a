#pragma once
// Rising hazard, drawn upside down: ends 400 above its start, on a static segment 0 or 1, or on
// another sprite's segment 1.
// The copy constructor (Clone) copies the sprite part only; Save and Load are the sprite's; a load
// restarts the range at the loaded place.
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

class Hazard4VisClass : public GameSprite<Hazard4VisClass> {
    QUORRIN_GAME_CLASS(Hazard4VisClass)
public:
    static const HazardRules kRules;

    Hazard4VisClass() = default;
    explicit Hazard4VisClass(lua_State* L) : GameSprite(L) {}
    Hazard4VisClass(const Hazard4VisClass& other) : GameSprite(other) {}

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

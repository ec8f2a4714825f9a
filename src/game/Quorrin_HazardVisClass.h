#pragma once
// Falling hazard: falls until it hits or leaves its range. The copy constructor (Clone) copies the
// sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HazardVisClass : public GameSprite<HazardVisClass> {
    QUORRIN_GAME_CLASS(HazardVisClass)
public:
    HazardVisClass() = default;
    explicit HazardVisClass(lua_State* L) : GameSprite(L) {}
    HazardVisClass(const HazardVisClass& other) : GameSprite(other) {}

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(HazardVisClass)

#pragma once
// Falling hazard: falls until it hits or leaves its range. The copy constructor (Clone) copies the
// sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HazardClass : public GameSprite<HazardClass> {
    QUORRIN_GAME_CLASS(HazardClass)
public:
    HazardClass() = default;
    explicit HazardClass(lua_State* L) : GameSprite(L) {}
    HazardClass(const HazardClass& other) : GameSprite(other) {}

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(HazardClass)

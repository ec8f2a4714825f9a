#pragma once
// Falling hazard: falls until it hits or leaves its range. The copy constructor (Clone) copies the
// sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hazard2VisClass : public GameSprite<Hazard2VisClass> {
    QUORRIN_GAME_CLASS(Hazard2VisClass)
public:
    Hazard2VisClass() = default;
    explicit Hazard2VisClass(lua_State* L) : GameSprite(L) {}
    Hazard2VisClass(const Hazard2VisClass& other) : GameSprite(other) {}

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Hazard2VisClass)

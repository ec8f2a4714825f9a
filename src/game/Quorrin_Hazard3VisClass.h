#pragma once
// Falling hazard: falls until it hits or leaves its range. The copy constructor (Clone) copies the
// sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hazard3VisClass : public GameSprite<Hazard3VisClass> {
    QUORRIN_GAME_CLASS(Hazard3VisClass)
public:
    Hazard3VisClass() = default;
    explicit Hazard3VisClass(lua_State* L) : GameSprite(L) {}
    Hazard3VisClass(const Hazard3VisClass& other) : GameSprite(other) {}

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Hazard3VisClass)

#pragma once
// Falling hazard: falls until it hits or leaves its range. The copy constructor (Clone) copies the
// sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hazard4VisClass : public GameSprite<Hazard4VisClass> {
    QUORRIN_GAME_CLASS(Hazard4VisClass)
public:
    Hazard4VisClass() = default;
    explicit Hazard4VisClass(lua_State* L) : GameSprite(L) {}
    Hazard4VisClass(const Hazard4VisClass& other) : GameSprite(other) {}

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Hazard4VisClass)

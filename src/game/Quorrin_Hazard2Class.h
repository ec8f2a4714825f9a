#pragma once
// Falling hazard: falls until it hits or leaves its range. The copy constructor (Clone) copies the
// sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hazard2Class : public GameSprite<Hazard2Class> {
    QUORRIN_GAME_CLASS(Hazard2Class)
public:
    Hazard2Class() = default;
    explicit Hazard2Class(lua_State* L) : GameSprite(L) {}
    Hazard2Class(const Hazard2Class& other) : GameSprite(other) {}

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Hazard2Class)

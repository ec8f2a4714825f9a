#pragma once
// Fog that fades in and out. The copy constructor (Clone) copies the sprite part and `rising`.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class fogClass : public GameSprite<fogClass> {
    QUORRIN_GAME_CLASS(fogClass)
public:
    fogClass();
    explicit fogClass(lua_State* L);
    fogClass(const fogClass& other);

    // Fades between 0 and 1 by 0.005 per update while drifting 0.05 per update, right while it
    // rises and left while it falls; it turns in the update that finds the opacity at a bound.
    void Update(float dt) override;

    bool rising = false;   // fading in (true) or out
};

}  // namespace Quorrin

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

    bool rising = false;   // fading in (true) or out
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(fogClass)

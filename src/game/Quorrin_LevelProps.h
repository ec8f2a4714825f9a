#pragma once
// Level objects with a small behaviour of their own each: the spike that only the second
// character sees, the drifting fog, and the sound object a level script places.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// Spike: seen only by the second character.
class SpikeClass : public GameSprite<SpikeClass> {
    QUORRIN_GAME_CLASS(SpikeClass)
public:
    SpikeClass() = default;
    explicit SpikeClass(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

// Fog that fades in and out. The copy constructor (Clone) copies the sprite part and `rising`.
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

// The game's sound object: a sound a level script places and names, played by the game's classes.
class SoundClass : public GameSound<SoundClass> {
    QUORRIN_GAME_CLASS(SoundClass)
public:
    SoundClass() = default;
    explicit SoundClass(lua_State* L) : GameSound(L) {}
};

}  // namespace Quorrin

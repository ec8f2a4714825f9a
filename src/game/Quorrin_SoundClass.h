#pragma once
// The game's sound object: a sound a level script places and names, played by the game's classes.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class SoundClass : public GameSound<SoundClass> {
    QUORRIN_GAME_CLASS(SoundClass)
public:
    SoundClass() = default;
    explicit SoundClass(lua_State* L) : GameSound(L) {}
};

}  // namespace Quorrin

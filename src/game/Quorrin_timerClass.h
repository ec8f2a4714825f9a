#pragma once
// The swap timer: shows "Cooling Down" and "Switch Ready". The copy constructor (Clone) copies the
// text part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class timerClass : public GameText<timerClass> {
    QUORRIN_GAME_CLASS(timerClass)
public:
    timerClass() = default;
    explicit timerClass(lua_State* L) : GameText(L) {}
    void OnStart() override;
    void Update(float dt) override;
    timerClass(const timerClass& other) : GameText(other) {}

    bool coolingDown = false;   // a swap happened and is not yet counted down
    std::int32_t coolCount = 0;   // timer updates since the swap
};

}  // namespace Quorrin

#pragma once
// The blinking prompt of the splash screens. The copy constructor (Clone) copies the text part and
// `fadeIn`.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class ClickAnyKey : public GameText<ClickAnyKey> {
    QUORRIN_GAME_CLASS(ClickAnyKey)
public:
    ClickAnyKey();
    explicit ClickAnyKey(lua_State* L);
    ClickAnyKey(const ClickAnyKey& other);

    std::uint8_t fadeIn = 0;   // the opacity is rising

    void Update(float dt) override;
};

}  // namespace Quorrin

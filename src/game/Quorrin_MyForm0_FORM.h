#pragma once
// The game's form: three buttons set up by its form script.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class MyForm0 : public GameForm<MyForm0> {
    QUORRIN_GAME_CLASS_NO_CLONE(MyForm0)
public:
    MyForm0() = default;
    explicit MyForm0(lua_State* L) : GameForm(L) {}

    Core::RefPtr<GUI::Button> firstButton;   // the form's buttons, in the order the form script receives them
    Core::RefPtr<GUI::Button> secondButton;
    Core::RefPtr<GUI::Button> thirdButton;
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(MyForm0)

#pragma once
// The game's form: three buttons set up by its form script.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class MyForm0 : public GameForm<MyForm0> {
    QUORRIN_GAME_CLASS_NO_CLONE(MyForm0)
public:
    MyForm0();
    explicit MyForm0(lua_State* L);

    Core::RefPtr<GUI::Button> firstButton;   // the form's buttons, in the order the form script receives them
    Core::RefPtr<GUI::Button> secondButton;
    Core::RefPtr<GUI::Button> thirdButton;

private:
    // The fixed layout, the three buttons and the form script; skipped while the HUD reads a
    // saved GUI state, which then supplies everything.
    void BuildLayout();
};

}  // namespace Quorrin

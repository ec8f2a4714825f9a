#pragma once
// The main menu level.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Main_Class : public GameLevel<Main_Class> {
    QUORRIN_GAME_CLASS_NO_CLONE(Main_Class)
public:
    Main_Class() = default;
    explicit Main_Class(lua_State* L) : GameLevel(L) {}

    bool optionsOpen = false;   // the options panel is open
    bool creditsOpen = false;   // the credits are open
    bool tutorialOpen = false;   // the tutorial is open
    bool quitConfirmOpen = false;   // the quit confirmation is open

    void OnStart() override;
    // The menu, once per frame.
    void Update(float dt) override;
};

}  // namespace Quorrin

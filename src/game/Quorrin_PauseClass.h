#pragma once
// The pause menu, shown while the game is paused. The copy constructor (Clone) copies the sprite
// part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class PauseClass : public GameSprite<PauseClass> {
    QUORRIN_GAME_CLASS(PauseClass)
public:
    PauseClass() = default;
    explicit PauseClass(lua_State* L) : GameSprite(L) {}
    PauseClass(const PauseClass& other) : GameSprite(other) {}

    bool resumeChosen = false;   // "resume" was clicked in this opening of the menu
    bool restartChosen = false;   // "rs_checkpoint" was clicked; a player restarts from its checkpoint and clears it
    bool tutorialOpen = false;   // the tutorial panel is open
    bool optionsOpen = false;   // the options panel is open
    bool confirmOpen = false;   // the return-to-main-menu confirmation is open
    bool mainChosen = false;   // "main" was clicked

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// The menu buttons: highlighted under the cursor, they act when clicked. The screens' buttons go to
// a level, end the program or only highlight; the pause menu's answer only while the game is paused,
// and the one that resumes is hidden until the pause menu shows it.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

enum class ButtonAction {
    kGoToLevel,   // to the level named in the row
    kQuit,        // the program ends
    kNothing,     // a highlight and nothing more
    kResume,      // (paused only) the game goes on
    kRestart,     // (paused only) the level starts again from the last checkpoint
};

struct MenuButtonValues {
    ButtonAction action;
    const char* level;   // kGoToLevel's level
};

class MenuButton : public GameSprite<MenuButton> {
    QUORRIN_ROW_CLASS(MenuButton, MenuButtonValues)
public:
    explicit MenuButton(const Row& row) { SetRow(row); }
    MenuButton(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }

    void OnStart() override;
    void Update(float dt) override;
};

// Sprites of the design that have no behaviour of their own: they draw, collide and take scripts'
// calls as any sprite does.
struct SceneryValues {};

class Scenery : public GameSprite<Scenery> {
    QUORRIN_ROW_CLASS(Scenery, SceneryValues)
public:
    explicit Scenery(const Row& row) { SetRow(row); }
    Scenery(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
};

}  // namespace Quorrin

/*
 * Lets one class act for many button names: each row pairs a name with an action and, for level
 * changes, a target level. Update switches on the row's action and leaves hover, click and
 * highlight to RunButton. The Scenery rows carry no values and only make their names available as
 * plain sprites.
 */
#include "game/Quorrin_MenuButton.h"

#include "engine/Engine_Application.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyGame.h"

QUORRIN_IMPLEMENT_ROWS(MenuButton)

QUORRIN_GAME_ROW(MenuButton, StartClass, ButtonAction::kGoToLevel, "loading")
QUORRIN_GAME_ROW(MenuButton, TutorialClass, ButtonAction::kGoToLevel, "tutorial")
QUORRIN_GAME_ROW(MenuButton, CreditClass, ButtonAction::kGoToLevel, "Main")
QUORRIN_GAME_ROW(MenuButton, OptionClass, ButtonAction::kGoToLevel, "option")
QUORRIN_GAME_ROW(MenuButton, backclass, ButtonAction::kGoToLevel, "Main")
QUORRIN_GAME_ROW(MenuButton, ExitClass, ButtonAction::kQuit, nullptr)
QUORRIN_GAME_ROW(MenuButton, QuitClass, ButtonAction::kQuit, nullptr)
QUORRIN_GAME_ROW(MenuButton, backMenuclass, ButtonAction::kNothing, nullptr)
QUORRIN_GAME_ROW(MenuButton, ResumeClass, ButtonAction::kResume, nullptr)
QUORRIN_GAME_ROW(MenuButton, RestartClass, ButtonAction::kRestart, nullptr)

QUORRIN_IMPLEMENT_ROWS(Scenery)

QUORRIN_GAME_ROW(Scenery, LevelClass)
QUORRIN_GAME_ROW(Scenery, GoMainClass)
QUORRIN_GAME_ROW(Scenery, OptionGamClass)
QUORRIN_GAME_ROW(Scenery, GoToMain)

namespace Quorrin {

void MenuButton::OnStart() {
    if (GetValues().action == ButtonAction::kResume) SetVisibleValue(false);
}

void MenuButton::Update(float /*dt*/) {
    const MenuButtonValues& values = GetValues();
    switch (values.action) {
    case ButtonAction::kGoToLevel:
        RunButton(this, true, [&values] {
            // The target comes from the row: a click on a StartClass button goes to "loading", one
            // on a backclass button to "Main".
            if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToLevelValue(values.level);
        });
        break;
    case ButtonAction::kQuit:
        RunButton(this, true, [] { Engine::Application::Quit(); });
        break;
    case ButtonAction::kNothing:
        // The empty action keeps the highlight following the cursor.
        RunButton(this, true, [] {});
        break;
    case ButtonAction::kResume: {
        MyGame* game = GetGameInstance();
        // RunButton runs the action only when allowed, so the test for a null game here also
        // guards the dereference inside the lambda.
        RunButton(this, game && game->paused, [game] { game->paused = false; });
        break;
    }
    case ButtonAction::kRestart: {
        MyGame* game = GetGameInstance();
        RunButton(this, game && game->paused, [game] {
            // This only raises a request; MyGame clears it again when a level starts.
            game->restartFromCheckpoint = true;
            game->paused = false;
        });
        break;
    }
    }
}

}  // namespace Quorrin

#include "game/Quorrin_PauseClass.h"

#include "game/Quorrin_MethodTables.h"
#include "engine/Engine_Sprite.h"
#include "game/Quorrin_Screens.h"
#include "tavrin/Tavrin_FindObject.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(PauseClass)

namespace Quorrin {

namespace {

// The pause menu's parts, found by name in every update.
struct PauseParts {
    Tavrin::Sprite* resume = Tavrin::FindObject<Tavrin::Sprite>("resume");
    Tavrin::Sprite* restart = Tavrin::FindObject<Tavrin::Sprite>("rs_checkpoint");
    Tavrin::Sprite* tutorial = Tavrin::FindObject<Tavrin::Sprite>("tutorial");
    Tavrin::Sprite* option = Tavrin::FindObject<Tavrin::Sprite>("option");
    Tavrin::Sprite* main = Tavrin::FindObject<Tavrin::Sprite>("main");
    CursorClass* cursor = Tavrin::FindObject<CursorClass>("cursor");
    Tavrin::Sprite* tutorialPanel = Tavrin::FindObject<Tavrin::Sprite>("bgmenu");
    Tavrin::Sprite* back = Tavrin::FindObject<Tavrin::Sprite>("back");
    Tavrin::Sprite* optionPanel = Tavrin::FindObject<Tavrin::Sprite>("option_menu");
    Tavrin::Sprite* isFull = Tavrin::FindObject<Tavrin::Sprite>("isfull");
    Tavrin::Sprite* isMute = Tavrin::FindObject<Tavrin::Sprite>("ismute");
    Tavrin::Sprite* confirmation = Tavrin::FindObject<Tavrin::Sprite>("confirmation");
    Tavrin::Sprite* yes = Tavrin::FindObject<Tavrin::Sprite>("yes");
    Tavrin::Sprite* no = Tavrin::FindObject<Tavrin::Sprite>("no");
};

// A toggle with an "off" and an "on" animation (0 and 1, each a plain and a highlighted frame)
// stays shown and shows its state; one with a single look is a mark shown only while on.
void ShowToggle(Tavrin::Sprite* toggle, bool on) {
    if (!toggle) return;
    const Core::RefPtr<Engine::Sprite>& node = toggle->GetAnimationNode();
    if (!node || node->GetAnimationCount() < 2) {
        SetShown(toggle, on);
        return;
    }
    SetShown(toggle, true);
    toggle->SetCurrentAnimationIndexValue(on ? 1 : 0, false);
    SetHighlight(toggle, IsHovered(toggle));
}

}  // namespace

void PauseClass::OnStart() {
    SetVisibleValue(false);
    resumeChosen = restartChosen = tutorialOpen = optionsOpen = confirmOpen = mainChosen = false;
    for (const char* name : {"resume", "tutorial", "option", "rs_checkpoint", "main", "bgmenu", "back", "option_menu",
                             "isfull", "ismute"}) {
        SetShown(Tavrin::FindObject<Tavrin::Sprite>(name), false);
    }
    SetVisibleCollisionDataValue(true);
}

void PauseClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    if (!game) return;
    const PauseParts parts;
    const bool paused = game->paused;

    // Open or closed. The closed branch runs every frame, so the menu opens on its main screen.
    if (paused) {
        for (Tavrin::GameObject* part : {static_cast<Tavrin::GameObject*>(this), static_cast<Tavrin::GameObject*>(parts.resume),
                                         static_cast<Tavrin::GameObject*>(parts.restart), static_cast<Tavrin::GameObject*>(parts.tutorial),
                                         static_cast<Tavrin::GameObject*>(parts.option), static_cast<Tavrin::GameObject*>(parts.main),
                                         static_cast<Tavrin::GameObject*>(parts.cursor)}) {
            SetShown(part, true);
        }
        for (Tavrin::Sprite* part : {parts.optionPanel, parts.tutorialPanel, parts.back, parts.confirmation, parts.yes, parts.no}) {
            SetShown(part, false);
        }
    } else {
        for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, false);
        SetHudCursorVisible(false);
        SetShown(parts.cursor, false);
        resumeChosen = restartChosen = tutorialOpen = optionsOpen = confirmOpen = mainChosen = false;
        SetVisibleValue(false);
        for (Tavrin::Sprite* part : {parts.resume, parts.restart, parts.tutorial, parts.option, parts.main, parts.optionPanel,
                                     parts.back, parts.tutorialPanel}) {
            SetShown(part, false);
        }
    }

    SetShown(parts.tutorialPanel, tutorialOpen);

    // The options panel, as the main menu's: the full-screen and sound toggles stay on the panel
    // whatever their state, show it, and switch the display and the volume on a click.
    if (optionsOpen && paused) {
        SetShown(parts.optionPanel, true);
        ShowToggle(parts.isFull, game->fullScreen);
        ShowToggle(parts.isMute, game->muted);
        if (IsHovered(parts.isFull) && IsLeftClicked()) {
            game->ToggleFullScreen();
            game->fullScreen = !game->fullScreen;
            ShowToggle(parts.isFull, game->fullScreen);
        }
        if (IsHovered(parts.isMute) && IsLeftClicked()) {
            game->muted = !game->muted;
            game->SetMasterVolumeValue(game->muted ? 0.0f : 1.0f);
            ShowToggle(parts.isMute, game->muted);
        }
    } else {
        for (Tavrin::Sprite* part : {parts.optionPanel, parts.isFull, parts.isMute}) SetShown(part, false);
    }

    // The five buttons, each reacting only while paused and while none of its blocking flags is set.
    RunButton(parts.resume, paused && !tutorialOpen && !restartChosen && !optionsOpen && !confirmOpen, [&] {
        resumeChosen = true;
        game->paused = false;
    });
    RunButton(parts.restart, paused && !tutorialOpen && !resumeChosen && !optionsOpen && !confirmOpen, [&] {
        restartChosen = true;
        game->paused = false;
    });
    RunButton(parts.tutorial, paused && !resumeChosen && !restartChosen && !optionsOpen && !confirmOpen,
              [&] { tutorialOpen = true; });
    RunButton(parts.option, paused && !tutorialOpen && !restartChosen && !resumeChosen && !confirmOpen, [&] {
        optionsOpen = true;
    });
    RunButton(parts.main, paused && !mainChosen && !tutorialOpen && !restartChosen && !optionsOpen && !resumeChosen, [&] {
        confirmOpen = true;
        mainChosen = true;
    });

    // The confirmation of the way back to the main menu.
    if (confirmOpen) {
        for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, true);
        RunButton(parts.yes, paused, [&] {
            game->paused = false;
            game->GoToLevelValue("Main");
        });
        RunButton(parts.no, paused, [&] {
            confirmOpen = false;
            mainChosen = false;
        });
    } else {
        for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, false);
    }

    // Back closes either panel; it answers while paused whether it is shown or not.
    if (tutorialOpen || optionsOpen) SetShown(parts.back, true);
    RunButton(parts.back, paused, [&] {
        tutorialOpen = false;
        optionsOpen = false;
        for (Tavrin::Sprite* part : {parts.back, parts.isFull, parts.isMute}) SetShown(part, false);
        SetShown(parts.option, true);
        SetShown(parts.resume, true);
    });
}

}  // namespace Quorrin

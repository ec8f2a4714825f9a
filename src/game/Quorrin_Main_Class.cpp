/*
 * Runs the main menu from four open/closed flags and sprites looked up by name. OnStart adds the
 * music and click sounds, clears the flags, shows the five main buttons and hides the panels.
 * Update deals first with the quit confirmation, which ends the update early, then with the
 * options marks, then the buttons, and last with the back button, which closes whichever panel is
 * open. Clicks change the flags, and the flags decide what the next update shows and which buttons
 * may answer.
 */
#include "game/Quorrin_Main_Class.h"

#include "game/Quorrin_MethodTables.h"
#include "engine/Engine_Application.h"
#include "tavrin/Tavrin_FindObject.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Main_Class)

namespace Quorrin {

namespace {

const LevelSound kMenuMusic{"sound1", "\\Resources\\MyJukeBoxes\\JukeBox0\\Main_music.ogg"};
const LevelSound kMenuClick{"button1", "\\Resources\\MyJukeBoxes\\JukeBox0\\menu_button_click.ogg"};

// The menu's objects, found by name in every update.
struct MenuParts {
    // The initialisers do the lookups, so declaring a MenuParts searches afresh, and the pointers
    // are meant for that one call. Click and the menu helpers accept a null part.
    Tavrin::Sprite* start = Tavrin::FindObject<Tavrin::Sprite>("start");
    Tavrin::Sprite* credit = Tavrin::FindObject<Tavrin::Sprite>("credit");
    Tavrin::Sprite* tutorial = Tavrin::FindObject<Tavrin::Sprite>("tutorial");
    Tavrin::Sprite* option = Tavrin::FindObject<Tavrin::Sprite>("option");
    Tavrin::Sprite* quit = Tavrin::FindObject<Tavrin::Sprite>("quit");
    Tavrin::Sprite* creditScreen = Tavrin::FindObject<Tavrin::Sprite>("creditscreen");
    Tavrin::Sprite* tutorialScreen = Tavrin::FindObject<Tavrin::Sprite>("tutorialscreen");
    Tavrin::Sprite* optionScreen = Tavrin::FindObject<Tavrin::Sprite>("bgoption");
    Tavrin::Sprite* back = Tavrin::FindObject<Tavrin::Sprite>("back");
    Tavrin::Sprite* isFull = Tavrin::FindObject<Tavrin::Sprite>("isfull");
    Tavrin::Sprite* isMute = Tavrin::FindObject<Tavrin::Sprite>("ismute");
    Tavrin::Sprite* confirmation = Tavrin::FindObject<Tavrin::Sprite>("confirmation");
    Tavrin::Sprite* yes = Tavrin::FindObject<Tavrin::Sprite>("yes");
    Tavrin::Sprite* no = Tavrin::FindObject<Tavrin::Sprite>("no");
    Tavrin::Sound* click = Tavrin::FindObject<Tavrin::Sound>("button1");

    void Click() const {
        if (click) click->PlayValue(false);
    }
};

}  // namespace

void Main_Class::OnStart() {
    SetHudCursorVisible(false);
    if (Tavrin::Sound* music = AddLevelSound(*this, kMenuMusic)) music->PlayValue(true);
    AddLevelSound(*this, kMenuClick);
    const MenuParts parts;
    optionsOpen = creditsOpen = tutorialOpen = quitConfirmOpen = false;
    for (Tavrin::Sprite* part : {parts.start, parts.credit, parts.tutorial, parts.option, parts.quit}) SetShown(part, true);
    for (Tavrin::Sprite* part : {parts.optionScreen, parts.creditScreen, parts.back, parts.tutorialScreen, parts.confirmation,
                                 parts.yes, parts.no}) {
        SetShown(part, false);
    }
}

void Main_Class::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    if (!game) return;
    const MenuParts parts;

    // The quit confirmation holds the whole menu while it is open.
    if (quitConfirmOpen) {
        for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, true);
        RunButton(parts.yes, true, [&] {
            parts.Click();
            Engine::Application::Quit();
        });
        RunButton(parts.no, true, [&] {
            parts.Click();
            for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, false);
            quitConfirmOpen = false;
        });
        // Leaves even after No was clicked, so the same click cannot also press a menu button
        // lying under it.
        return;
    }
    for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, false);

    // The options: the marks show the game's flags; their clicks change the display and the volume.
    if (optionsOpen) {
        SetShown(parts.optionScreen, true);
        SetShown(parts.isFull, game->fullScreen);
        SetShown(parts.isMute, game->muted);
        if (IsHovered(parts.isFull) && IsLeftClicked()) {
            game->ToggleFullScreen();
            // The mark follows this flag, not the display, so the flag is flipped along with the
            // mode. MyGame::OnLevelStart reads it from the display again.
            game->fullScreen = !game->fullScreen;
            SetShown(parts.isFull, game->fullScreen);
        }
        if (IsHovered(parts.isMute) && IsLeftClicked()) {
            game->muted = !game->muted;
            // From muted false, a click gives muted true, volume 0.0 and a visible mark; the next
            // click gives 1.0 and hides it.
            game->SetMasterVolumeValue(game->muted ? 0.0f : 1.0f);
            SetShown(parts.isMute, game->muted);
        }
    } else {
        for (Tavrin::Sprite* part : {parts.optionScreen, parts.isFull, parts.isMute}) SetShown(part, false);
    }

    // Taken once, before the buttons run, for start and quit. Credit, tutorial and option test the
    // other two flags at their own call, so a click that opens the credits already shuts out
    // tutorial and option in this update.
    const bool panelOpen = tutorialOpen || optionsOpen || creditsOpen;
    RunButton(parts.start, !panelOpen, [&] {
        game->GoToNextLevelValue();
        parts.Click();
    });
    RunButton(parts.credit, !optionsOpen && !tutorialOpen, [&] {
        SetShown(parts.creditScreen, true);
        SetShown(parts.back, true);
        parts.Click();
        creditsOpen = true;
    });
    RunButton(parts.tutorial, !optionsOpen && !creditsOpen, [&] {
        tutorialOpen = true;
        SetShown(parts.tutorialScreen, true);
        SetShown(parts.back, true);
        parts.Click();
    });
    RunButton(parts.option, !tutorialOpen && !creditsOpen, [&] {
        // Only the flag is set here: the options block above shows the panel and its marks from
        // the next update on.
        optionsOpen = true;
        parts.Click();
    });
    RunButton(parts.quit, !panelOpen, [&] {
        parts.Click();
        // The confirmation block has already been passed in this update, so the question appears
        // in the next one.
        quitConfirmOpen = true;
    });
    if (tutorialOpen || optionsOpen || creditsOpen) SetShown(parts.back, true);
    RunButton(parts.back, true, [&] {
        // The credit and tutorial screens must be hidden here, since Update hides them nowhere
        // else.
        tutorialOpen = optionsOpen = creditsOpen = false;
        for (Tavrin::Sprite* part : {parts.back, parts.isFull, parts.isMute, parts.creditScreen, parts.tutorialScreen,
                                     parts.optionScreen}) {
            SetShown(part, false);
        }
        SetShown(parts.start, true);
        SetShown(parts.option, true);
        parts.Click();
    });
}

}  // namespace Quorrin

/*
 * Runs the main menu, the playing levels and the closing level. The menu works from four open
 * flags: each update finds its sprites by name, gives the whole frame to the quit confirmation if
 * that is open, and otherwise refreshes the option marks and runs the buttons, whose callbacks set
 * or clear the flags. The two other levels make their sounds before starting the framework level,
 * so that the sounds can be found by name from then on. The closing level also watches the
 * player's place to reveal its hint.
 */
#include "game/Quorrin_Levels.h"

#include <cstring>

#include "engine/Engine_Application.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyGame.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Main_Class)

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Level_Class)
QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Last_Level)

namespace Quorrin {

namespace {

const LevelSound kMenuMusic{"sound1", "\\Resources\\MyJukeBoxes\\JukeBox0\\Main_music.ogg"};
const LevelSound kMenuClick{"button1", "\\Resources\\MyJukeBoxes\\JukeBox0\\menu_button_click.ogg"};

// The menu's objects, found by name in every update.
struct MenuParts {
    // These initialisers run each time a MenuParts is made, and a lookup may give null, as Click
    // allows for. The pointers last for one call, so none is carried over to an update in which
    // its object may be gone.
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
    // The flags outlive a visit to the menu in this object, so they are cleared to agree with the
    // sprites shown and hidden below.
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
        // The callbacks capture locals by reference, so they must run before Update returns and
        // must not be stored.
        RunButton(parts.yes, true, [&] {
            parts.Click();
            Engine::Application::Quit();
        });
        RunButton(parts.no, true, [&] {
            parts.Click();
            for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, false);
            quitConfirmOpen = false;
        });
        // Returns even when "no" has just closed the confirmation, so the same click cannot also
        // reach a menu button in this update.
        return;
    }
    for (Tavrin::Sprite* part : {parts.confirmation, parts.yes, parts.no}) SetShown(part, false);

    // The options: the marks show the game's flags; their clicks change the display and the volume.
    if (optionsOpen) {
        SetShown(parts.optionScreen, true);
        SetShown(parts.isFull, game->fullScreen);
        // Both marks are set from the game's flags in each update, so the panel also follows a
        // change made elsewhere.
        SetShown(parts.isMute, game->muted);
        if (IsHovered(parts.isFull) && IsLeftClicked()) {
            game->ToggleFullScreen();
            game->fullScreen = !game->fullScreen;
            // Set again so that the mark follows the click in this update, not the next.
            SetShown(parts.isFull, game->fullScreen);
        }
        if (IsHovered(parts.isMute) && IsLeftClicked()) {
            game->muted = !game->muted;
            // Unmuting sets full volume; an earlier level between 0 and 1 is not remembered.
            game->SetMasterVolumeValue(game->muted ? 0.0f : 1.0f);
            SetShown(parts.isMute, game->muted);
        }
    } else {
        for (Tavrin::Sprite* part : {parts.optionScreen, parts.isFull, parts.isMute}) SetShown(part, false);
    }

    // Taken once, before the buttons run, so start and quit judge by the panels open at this
    // point. The three panel buttons read the flags directly: if credit opens in this update,
    // tutorial and option already see creditsOpen and are passed false.
    const bool panelOpen = tutorialOpen || optionsOpen || creditsOpen;
    RunButton(parts.start, !panelOpen, [&] {
        game->GoToNextLevelValue();
        parts.Click();
    });
    // Only the other two panels count here; creditsOpen itself does not turn the condition false.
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
        optionsOpen = true;
        parts.Click();
    });
    RunButton(parts.quit, !panelOpen, [&] {
        parts.Click();
        // Only the flag is set; the next update takes the confirmation branch, which shows the
        // question and its two answers.
        quitConfirmOpen = true;
    });
    // Reads the flags again instead of panelOpen, because a button above may have changed them.
    // The option button relies on this: it sets only its flag, so "back" appears now and the panel
    // itself in the next update.
    if (tutorialOpen || optionsOpen || creditsOpen) SetShown(parts.back, true);
    RunButton(parts.back, true, [&] {
        // One button closes whichever panel is open, so all three flags are cleared together.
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

namespace {

// Each row makes one sound, and its first field is the name that lookups use; fields left out at
// the end keep LevelSound's defaults.
const LevelSound kLevelSounds[] = {
    {"die1", "\\Resources\\Sounds\\die_sfx.ogg"},
    {"footstep1", "\\Resources\\Sounds\\footstep.ogg", 0, 10.0f, false, 0.0f, 0.0f, 0.0f, 0.2f},
    // Positional, loaded with intensity 100 and an intro of 100, silent, then heard within 2.
    {"arrow1", "\\Resources\\Sounds\\arrow.ogg", 1, 100.0f, false, 100.0f, 2160.0f, -295.0f, 0.0f, 2.0f},
    {"bgm1", "\\Resources\\Sounds\\level_bgm.ogg", 0, 0.0f, true, 0.0f, 2160.0f, -295.0f, 0.4f},
    {"girl_fall1", "\\Resources\\Sounds\\girl_fall.ogg", 0, 0.0f},
    {"boulderpush1", "\\Resources\\Sounds\\boulder_push.ogg"},
    {"checkpoint2", "\\Resources\\Sounds\\checkpoint.ogg"},
    {"button1", "\\Resources\\Sounds\\button.ogg"},
};

}  // namespace

// The sounds the level's objects play by name; the music starts at once.
void Level_Class::OnStart() {
    for (const LevelSound& sound : kLevelSounds) {
        AddLevelSound(*this, sound);
        if (std::strcmp(sound.name, "bgm1") != 0) continue;
        // The lookup works only because this row's sound was added just above.
        if (Tavrin::Sound* music = Tavrin::FindObject<Tavrin::Sound>("bgm1")) music->PlayValue(false);
    }
    Tavrin::Level::OnStart();
}

namespace {

// A man on the top floor: right of x 300, his centre above -100 (on the middle floor it is at -149).
constexpr float kTopFloorLeft = 300.0f;
constexpr float kTopFloorAbove = -100.0f;

// The first object of that name in this level, or null if there is none; with duplicates the
// level's own order decides.
Tavrin::GameObject* Named(Tavrin::Level& level, const char* name) {
    std::vector<Tavrin::GameObject*> found;
    level.GetObjectsByNameValue(Core::String(name), found);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

void Last_Level::OnStart() {
    SetHudCursorVisible(false);
    if (Tavrin::Sound* music = AddLevelSound(*this, {"sound1", "\\Resources\\MyJukeBoxes\\JukeBox0\\Main_music.ogg"})) {
        music->PlayValue(true);
    }
    AddLevelSound(*this, {"footstep1", "\\Resources\\Sounds\\footstep.ogg", 0, 10.0f, false, 0.0f, 0.0f, 0.0f, 0.2f});
    Tavrin::Level::OnStart();
    // Must follow the base start, so that nothing done there leaves the hint showing.
    if (Tavrin::GameObject* hint = Named(*this, "hint")) hint->SetVisibleValue(false);
}

void Last_Level::Update(float dt) {
    Tavrin::Level::Update(dt);
    Tavrin::GameObject* hint = Named(*this, "hint");
    const Tavrin::GameObject* player = Named(*this, "player");
    // Once the hint is visible the position no longer matters, so walking back down does not hide
    // it.
    if (!hint || !player || hint->GetVisibleValue()) return;
    const Math::Vector2D at = player->GetPositionValue();
    if (at.x > kTopFloorLeft && at.y > kTopFloorAbove) hint->SetVisibleValue(true);
}

}  // namespace Quorrin

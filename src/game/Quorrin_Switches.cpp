/*
 * Runs the switches that open walls or break the ground, built from the steps in SwitchSteps.
 * RepeatingSwitch is driven by rows: each side names its pressers, a wall, and the passer that
 * will refuse a collision group, and it acts on each update while pressed. The other three classes
 * have code of their own and keep an activated flag, so their press acts once until OnStart clears
 * it.
 */
#include "game/Quorrin_Switches.h"

#include "game/Quorrin_Boulders.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_SwitchSteps.h"

// A row has two sides. One that is not needed is filled with null pointers, and Update skips it
// because it can never count as pressed.
QUORRIN_IMPLEMENT_ROWS(RepeatingSwitch)

// The first level's: "boulder" or "boulder1" on it opens "wall" to the player.
QUORRIN_GAME_ROW(RepeatingSwitch, Switch1Class,
                 {{{"boulder", "boulder1"}, "wall", "player", &SwitchSteps::RefuseGroup<PlayerClass>, 3},
                  {{nullptr, nullptr}, nullptr, nullptr, nullptr, 0}})
// The second level's: the player on it opens "wall" to the lover, the lover "wall1" to the player.
QUORRIN_GAME_ROW(RepeatingSwitch, Switch2Class,
                 {{{"player", nullptr}, "wall", "lover", &SwitchSteps::RefuseGroup<LoverClass>, 10},
                  {{"lover", nullptr}, "wall1", "player", &SwitchSteps::RefuseGroup<Player2Class>, 11}})

QUORRIN_IMPLEMENT_CLASS(SwitchClass)
QUORRIN_IMPLEMENT_CLASS(Switch21Class)
QUORRIN_IMPLEMENT_CLASS(Switch3Class)

namespace Quorrin {

using namespace SwitchSteps;

void RepeatingSwitch::Update(float /*dt*/) {
    // With only the lover on a Switch2Class plate, the first side finds no "player" and is passed
    // over; the second clears "wall1" and makes the player refuse group 11.
    for (const SwitchSide& side : GetValues().sides) {
        bool pressed = false;
        // The null test must come before Touches, since a side may name fewer than two pressers.
        for (const char* presser : side.pressers) pressed = pressed || (presser && Touches(*this, presser));
        if (!pressed) continue;
        MakeTransparent(side.wall);
        // The third argument is written out because default arguments do not apply in a call
        // through a function pointer.
        side.refuse(side.passer, side.group, nullptr);
        ShowPressed(*this);
        PlaySound("button1");
    }
}

void SwitchClass::OnStart() {
    activated = false;
    SetOpacity("wall2", 1.0f);
    RefuseGroup<PlayerClass>("player", 6);
}

void SwitchClass::Update(float /*dt*/) {
    // Once activated is set, the rest is skipped, so the sound and the boulder's reset happen once
    // per start.
    if (activated || !Touches(*this, "enemy")) return;
    MakeTransparent("wall2");
    RefuseGroup<PlayerClass>("player", 6);
    activated = true;
    MakeTransparent("placeholder");
    // The boulder gives up collision group 5 again at its next update.
    if (Boulder* boulder = Tavrin::FindObject<Boulder>("boulder2", "boulderClass")) boulder->switchDone = false;
    ShowPressed(*this);
    PlaySound("button1");
}

void Switch21Class::Update(float /*dt*/) {
    SetVisibleValue(false);
    // Looked up on each update, since it is needed both at the press and later, when its animation
    // ends.
    Tavrin::Sprite* crumb = Tavrin::FindObject<Tavrin::Sprite>("crumb");
    if (!activated && Touches(*this, "player")) {
        PlaySound("girl_fall1");
        ShowPressed(*this);
        if (Tavrin::Sprite* ground = Tavrin::FindObject<Tavrin::Sprite>("ground")) {
            ground->SetVisibleValue(false);
            ground->SetOpacityValue(0.0f);
        }
        if (crumb) crumb->PlayValue(true);
        RefuseGroup<LoverClass>("lover", 13);
        activated = true;
    }
    if (crumb && crumb->IsEndOfAnimationValue()) crumb->SetVisibleValue(false);
}

namespace {
constexpr const char* kBoulders[] = {"boulder", "boulder1", "boulder2", "boulder3"};
}  // namespace

void Switch3Class::Update(float /*dt*/) {
    if (activated) return;
    bool pressed = false;
    for (const char* boulder : kBoulders) pressed = pressed || Touches(*this, boulder);
    if (!pressed) return;
    ShowPressed(*this);
    activated = true;
    MakeTransparent("wall");
    MakeTransparent("wall1");
    RefuseGroup<Player3Class>("player", 11);
    // The class name is passed as well, so a same-named boulder of another class is not the one
    // changed.
    for (const char* boulder : kBoulders) RefuseGroup<Boulder>(boulder, 11, "boulder3Class");
    MakeTransparent("teleporterin");
    PlaySound("button1");
}

}  // namespace Quorrin

/*
 * Drops the ground from under the lover the first time the player touches this hidden plate, then
 * waits for the "crumb" animation to finish and hides that sprite.
 */
#include "game/Quorrin_Switch21Class.h"

#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_SwitchSteps.h"

QUORRIN_IMPLEMENT_CLASS(Switch21Class)

namespace Quorrin {

using namespace SwitchSteps;

void Switch21Class::Update(float /*dt*/) {
    SetVisibleValue(false);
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
    // Stands outside the one-shot branch because the animation ends in a later update, when
    // activated is already set.
    if (crumb && crumb->IsEndOfAnimationValue()) crumb->SetVisibleValue(false);
}

}  // namespace Quorrin

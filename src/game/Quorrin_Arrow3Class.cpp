/*
 * Holds the destroy rules Arrow3Class hands to UpdateArrow, among them a function that looks up
 * the switch and changes the arrow's collision flag.
 */
#include "game/Quorrin_Arrow3Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Switch3Class.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(Arrow3Class)

namespace Quorrin {

const ArrowRules Arrow3Class::kRules = {{3, 11, 1}, {0, 1, 2}, {11}, {RangeKind::kAbove, 400.0f}, &Arrow3Class::StopGroup11AfterSwitch};

void Arrow3Class::StopGroup11AfterSwitch(Tavrin::Sprite& arrow) {
    const Switch3Class* pressed = Tavrin::FindObject<Switch3Class>("switch");
    // A missing switch counts as one not pressed, so group 11 stays as it was.
    if (!pressed || !pressed->activated) return;
    if (Collision2D::DynamicObject* collision = arrow.GetCollisionObjectValue()) collision->SetCanCollideFlag(11, false);
}

}  // namespace Quorrin

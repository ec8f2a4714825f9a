#include "game/Quorrin_RepeatingSwitch.h"

#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_SwitchSteps.h"

QUORRIN_IMPLEMENT_ROWS(RepeatingSwitch)

// The first level's: "boulder" or "boulder1" on it opens "wall" to the player.
QUORRIN_GAME_ROW(RepeatingSwitch, Switch1Class,
                 {{{"boulder", "boulder1"}, "wall", "player", &SwitchSteps::RefuseGroup<PlayerClass>, 3},
                  {{nullptr, nullptr}, nullptr, nullptr, nullptr, 0}})
// The second level's: the player on it opens "wall" to the lover, the lover "wall1" to the player.
QUORRIN_GAME_ROW(RepeatingSwitch, Switch2Class,
                 {{{"player", nullptr}, "wall", "lover", &SwitchSteps::RefuseGroup<LoverClass>, 10},
                  {{"lover", nullptr}, "wall1", "player", &SwitchSteps::RefuseGroup<Player2Class>, 11}})

namespace Quorrin {

using namespace SwitchSteps;

void RepeatingSwitch::Update(float /*dt*/) {
    for (const SwitchSide& side : GetValues().sides) {
        bool pressed = false;
        for (const char* presser : side.pressers) pressed = pressed || (presser && Touches(*this, presser));
        if (!pressed) continue;
        MakeTransparent(side.wall);
        side.refuse(side.passer, side.group, nullptr);
        ShowPressed(*this);
        PlaySound("button1");
    }
}

}  // namespace Quorrin

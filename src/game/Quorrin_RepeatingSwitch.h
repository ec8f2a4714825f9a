#pragma once
// The repeating switches: in every update in which one of a side's pressers touches it, the switch
// makes that side's wall transparent, lets that side's passer through the wall's collision group,
// shows its pressed look and plays "button1". The first level's switch has one side, pressed by
// either boulder; the second level's has two, the player opening a wall to the lover and the lover
// one to the player. A side whose objects the level lacks skips them. The copy constructor (Clone)
// copies the sprite part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct SwitchSide {
    const char* pressers[2];   // the sprites whose touch presses it; null: none
    const char* wall;          // made transparent
    const char* passer;        // refused the wall's group, through RefuseGroup of its class
    void (*refuse)(const char* name, std::uint8_t group, const char* className);
    std::uint8_t group;
};

struct RepeatingSwitchValues {
    SwitchSide sides[2];   // in order; a side without pressers is none
};

class RepeatingSwitch : public GameSprite<RepeatingSwitch> {
    QUORRIN_ROW_CLASS(RepeatingSwitch, RepeatingSwitchValues)
public:
    explicit RepeatingSwitch(const Row& row) { SetRow(row); }
    RepeatingSwitch(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    RepeatingSwitch(const RepeatingSwitch& other) = default;

    void Update(float dt) override;
};

// Its design classes.
namespace rows {
extern const RepeatingSwitch::Row kSwitch1Class;
extern const RepeatingSwitch::Row kSwitch2Class;
}  // namespace rows

}  // namespace Quorrin

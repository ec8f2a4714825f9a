#pragma once
// The switches: the repeating switches of the first and second levels (one behaviour, a row
// each), and the three with behaviour of their own.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The repeating switches: in every update in which one of a side's pressers touches it, the switch
// makes that side's wall transparent, lets that side's passer through the wall's collision group,
// shows its pressed look and plays "button1". The first level's switch has one side, pressed by
// either boulder; the second level's has two, the player opening a wall to the lover and the lover
// one to the player. A side whose objects the level lacks skips them. The copy constructor (Clone)
// copies the sprite part only.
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

// Switch: makes walls and teleporters passable or breaks the ground. The copy constructor (Clone)
// copies the sprite part only.
class SwitchClass : public GameSprite<SwitchClass> {
    QUORRIN_GAME_CLASS(SwitchClass)
public:
    SwitchClass() = default;
    explicit SwitchClass(lua_State* L) : GameSprite(L) {}
    SwitchClass(const SwitchClass& other) : GameSprite(other) {}

    void OnStart() override;
    // One-shot: pressed by a sprite named "enemy"; opens "wall2" and "placeholder" to the player.
    void Update(float dt) override;

    bool activated = false;   // pressed; a one-shot switch acts no more
};

// Switch: makes walls and teleporters passable or breaks the ground. The copy constructor (Clone)
// copies the sprite part only.
class Switch21Class : public GameSprite<Switch21Class> {
    QUORRIN_GAME_CLASS(Switch21Class)
public:
    Switch21Class() = default;
    explicit Switch21Class(lua_State* L) : GameSprite(L) {}
    Switch21Class(const Switch21Class& other) : GameSprite(other) {}

    void OnStart() override { activated = false; }
    // An invisible one-shot trigger: the player on it breaks the ground under the lover.
    void Update(float dt) override;

    bool activated = false;   // pressed; a one-shot switch acts no more
};

// Switch: makes walls and teleporters passable or breaks the ground. The copy constructor (Clone)
// copies the sprite part only.
class Switch3Class : public GameSprite<Switch3Class> {
    QUORRIN_GAME_CLASS(Switch3Class)
public:
    Switch3Class() = default;
    explicit Switch3Class(lua_State* L) : GameSprite(L) {}
    Switch3Class(const Switch3Class& other) : GameSprite(other) {}

    void OnStart() override { activated = false; }
    // One-shot: pressed by one of the four boulders; opens "wall", "wall1" and the teleporter to
    // the player and the boulders.
    void Update(float dt) override;

    bool activated = false;   // pressed; a one-shot switch acts no more
};

}  // namespace Quorrin

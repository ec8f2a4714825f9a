#pragma once
// The pushable boulders: the first, second and third levels' boulders are one behaviour, each a row
// of values. In every update the boulder is pushed by its level's player (see
// Quorrin_BoulderPush.h), then
//   - with a releasing switch: once that switch is pressed, the boulder gives up collision group 5
//     (again after the switch clears `switchDone`);
//   - with boulders to put back: each of them, found by name among the boulders of the same design
//     class, that has fallen below the row's height gets its old position set to its place; a row
//     that puts back once does so only the first time (until `respawnArmed` and `respawnDone` are
//     set back).
// The copy constructor (Clone) copies the sprite part only.
#include <cstdint>

#include "game/Quorrin_BoulderPush.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct BoulderReturn {
    const char* name;   // null: no boulder
    float x, y;         // where it is put back
};

struct BoulderValues {
    // PushBoulder for the level's player class.
    void (*push)(Tavrin::Sprite& boulder, std::int32_t& pushForce, const PushRules& rules);
    PushRules rules;
    const char* releasingSwitch;   // the SwitchClass whose press gives up group 5; null: none
    BoulderReturn returns[2];
    float fallenBelowY;            // a boulder below this height has fallen
    bool returnsOnce;
};

class Boulder : public GameSprite<Boulder> {
    QUORRIN_ROW_CLASS(Boulder, BoulderValues)
public:
    explicit Boulder(const Row& row) { SetRow(row); }
    Boulder(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    Boulder(const Boulder& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    std::int32_t pushForce = 0;   // horizontal force of the current push; 0 between updates
    bool switchDone = false;      // collision group 5 given up because of the releasing switch
    bool respawnArmed = true;     // a one-time return may still run
    bool respawnDone = false;     // that return has run

private:
    void ReleaseOnSwitch();
    void PutBackFallen();
};

// Its design classes.
namespace rows {
extern const Boulder::Row kboulderClass;
extern const Boulder::Row kboulder2Class;
extern const Boulder::Row kboulder3Class;
}  // namespace rows

}  // namespace Quorrin

#pragma once
// The boulders: the pushed ones (one behaviour, a row each) and the fourth level's, which is pulled
// down once the player comes near.
#include <cstdint>

#include "game/Quorrin_BoulderPush.h"
#include "game/Quorrin_GameClass.h"
#include "physics/Physics_Force.h"

namespace Quorrin {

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

// The fourth level's boulder: nobody pushes it; it is pulled down once the player comes near.
class boulder4Class : public GameSprite<boulder4Class> {
    QUORRIN_GAME_CLASS(boulder4Class)
public:
    boulder4Class() = default;
    explicit boulder4Class(lua_State* L) : GameSprite(L) {}
    // A clone pulls with a force of its own.
    boulder4Class(const boulder4Class& other) : GameSprite(other) {}

    // Once the player is less than 430 to its left, the boulder's downward pull grows by 2.0 in
    // every update: one gravity force on the body whose magnitude grows, not one more force per
    // update.
    void Update(float dt) override;

    Core::RefPtr<Physics2D::GravityForce> pull;   // the growing pull, once it has started
};

}  // namespace Quorrin

#pragma once
// Arrow shooter: every 3 s a copy of the ArrowClass "masterArrow", flying left, with the sound
// "arrow1".
// One of the shooter family (Quorrin_ShooterFamily.h). The copy constructor (Clone) copies the
// sprite part and gives the copy a deep copy of the machine; Save and Load follow the sprite part
// with the machine. The start point is not saved: OnStart sets it, and a load takes the loaded place.
#include "game/Quorrin_ArrowClass.h"
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_ShooterFamily.h"

namespace Quorrin {

class ShooterClass : public GameSprite<ShooterClass> {
    QUORRIN_GAME_CLASS(ShooterClass)
public:
    using Projectile = ArrowClass;
    static const ShooterMembers kMembers;

    ShooterClass();
    explicit ShooterClass(lua_State* L);
    ShooterClass(const ShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The clone state's enter hook and the machine's one condition.
    void ArrowCloneOnEnter(float dt);
    bool Always(float /*dt*/) { return true; }

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<ShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

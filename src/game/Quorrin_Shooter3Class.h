#pragma once
// Arrow shooter: every 4 s a copy of the Arrow3Class "masterArrow", flying right.
// One of the shooter family (Quorrin_ShooterFamily.h). The copy constructor (Clone) copies the
// sprite part and gives the copy a deep copy of the machine; Save and Load follow the sprite part
// with the machine. The start point is not saved: OnStart sets it, and a load takes the loaded place.
#include "game/Quorrin_Arrow3Class.h"
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_ShooterFamily.h"

namespace Quorrin {

class Shooter3Class : public GameSprite<Shooter3Class> {
    QUORRIN_GAME_CLASS(Shooter3Class)
public:
    using Projectile = Arrow3Class;
    static const ShooterMembers kMembers;

    Shooter3Class();
    explicit Shooter3Class(lua_State* L);
    Shooter3Class(const Shooter3Class& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The clone state's enter hook and the machine's one condition.
    void ArrowCloneOnEnter(float dt);
    bool Always(float /*dt*/) { return true; }

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<Shooter3Class>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

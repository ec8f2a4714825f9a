#pragma once
// Hazard shooter: every 2 s a copy of the Hazard2VisClass (not Hazard3VisClass) "master2Hazard",
// falling at 20.
// One of the shooter family (Quorrin_ShooterFamily.h). The copy constructor (Clone) copies the
// sprite part and gives the copy a deep copy of the machine; Save and Load follow the sprite part
// with the machine. The start point is not saved: OnStart sets it, and a load takes the loaded place.
#include "game/Quorrin_Hazard2VisClass.h"
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_ShooterFamily.h"

namespace Quorrin {

class Hazard3VisShooterClass : public GameSprite<Hazard3VisShooterClass> {
    QUORRIN_GAME_CLASS(Hazard3VisShooterClass)
public:
    using Projectile = Hazard2VisClass;
    static const ShooterMembers kMembers;

    Hazard3VisShooterClass();
    explicit Hazard3VisShooterClass(lua_State* L);
    Hazard3VisShooterClass(const Hazard3VisShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The clone state's enter hook and the machine's one condition.
    void HazardCloneOnEnter(float dt);
    bool Always(float /*dt*/) { return true; }

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<Hazard3VisShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

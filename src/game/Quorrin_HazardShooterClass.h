#pragma once
// Hazard shooter: every 2 s a copy of the HazardClass "masterHazard", falling at a drawn speed.
// One of the shooter family (Quorrin_ShooterFamily.h). The copy constructor (Clone) copies the
// sprite part and gives the copy a deep copy of the machine; Save and Load follow the sprite part
// with the machine. The start point is not saved: OnStart sets it, and a load takes the loaded place.
#include "game/Quorrin_HazardClass.h"
#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_ShooterFamily.h"

namespace Quorrin {

class HazardShooterClass : public GameSprite<HazardShooterClass> {
    QUORRIN_GAME_CLASS(HazardShooterClass)
public:
    using Projectile = HazardClass;
    static const ShooterMembers kMembers;

    HazardShooterClass();
    explicit HazardShooterClass(lua_State* L);
    HazardShooterClass(const HazardShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The clone state's enter hook and the machine's one condition.
    void HazardCloneOnEnter(float dt);
    bool Always(float /*dt*/) { return true; }

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<HazardShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

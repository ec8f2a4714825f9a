#pragma once
// Hazard shooter: drops hazards copied from its template on a period. The copy constructor (Clone)
// copies the sprite part and gives the copy deep copies of the machines; Save and Load follow the
// sprite part with the machines, in declaration order.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HazardVisShooterClass : public GameSprite<HazardVisShooterClass> {
    QUORRIN_GAME_CLASS(HazardVisShooterClass)
public:
    HazardVisShooterClass();
    explicit HazardVisShooterClass(lua_State* L);
    HazardVisShooterClass(const HazardVisShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<HazardVisShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(HazardVisShooterClass)

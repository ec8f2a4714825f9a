#pragma once
// Hazard shooter: drops hazards copied from its template on a period. The copy constructor (Clone)
// copies the sprite part and gives the copy deep copies of the machines; Save and Load follow the
// sprite part with the machines, in declaration order.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hazard3VisShooterClass : public GameSprite<Hazard3VisShooterClass> {
    QUORRIN_GAME_CLASS(Hazard3VisShooterClass)
public:
    Hazard3VisShooterClass();
    explicit Hazard3VisShooterClass(lua_State* L);
    Hazard3VisShooterClass(const Hazard3VisShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<Hazard3VisShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Hazard3VisShooterClass)

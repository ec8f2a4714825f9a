#pragma once
// Hazard shooter: drops hazards copied from its template on a period. The copy constructor (Clone)
// copies the sprite part and gives the copy deep copies of the machines; Save and Load follow the
// sprite part with the machines, in declaration order.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hazard4VisShooterClass : public GameSprite<Hazard4VisShooterClass> {
    QUORRIN_GAME_CLASS(Hazard4VisShooterClass)
public:
    Hazard4VisShooterClass();
    explicit Hazard4VisShooterClass(lua_State* L);
    Hazard4VisShooterClass(const Hazard4VisShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<Hazard4VisShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Hazard4VisShooterClass)

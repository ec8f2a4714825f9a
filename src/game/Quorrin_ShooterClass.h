#pragma once
// Arrow shooter: copies its template arrow on a period. The copy constructor (Clone) copies the
// sprite part and gives the copy deep copies of the machines; Save and Load follow the sprite part
// with the machines, in declaration order.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class ShooterClass : public GameSprite<ShooterClass> {
    QUORRIN_GAME_CLASS(ShooterClass)
public:
    ShooterClass();
    explicit ShooterClass(lua_State* L);
    ShooterClass(const ShooterClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<ShooterClass>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(ShooterClass)

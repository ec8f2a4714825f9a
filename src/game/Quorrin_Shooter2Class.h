#pragma once
// Arrow shooter: copies its template arrow on a period. The copy constructor (Clone) copies the
// sprite part and gives the copy deep copies of the machines; Save and Load follow the sprite part
// with the machines, in declaration order.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Shooter2Class : public GameSprite<Shooter2Class> {
    QUORRIN_GAME_CLASS(Shooter2Class)
public:
    Shooter2Class();
    explicit Shooter2Class(lua_State* L);
    Shooter2Class(const Shooter2Class& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<Shooter2Class>> shooterSM;

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Shooter2Class)

#pragma once
// A screen's sprite that fades out on Enter. The copy constructor (Clone) copies the sprite part
// and `fadeOn` and gives the copy deep copies of the machines; Save and Load follow the sprite
// part with the machines, in declaration order.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LoadClass : public GameSprite<LoadClass> {
    QUORRIN_GAME_CLASS(LoadClass)
public:
    LoadClass();
    explicit LoadClass(lua_State* L);
    LoadClass(const LoadClass& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    std::uint8_t fadeOn = 0;   // fading out
    std::uint8_t faded = 0;   // the fade has reached 0 opacity
    std::uint8_t started = 0;   // Enter started the fade
    Core::RefPtr<Tavrin::StateMachine<LoadClass>> loadSM;

    void OnStart() override;
    void Update(float dt) override;

    // The machine's hook and condition.
    void HideOwner(float dt);
    bool Always(float dt);

private:
    // Builds the machines; every constructor but the copy runs it.
    void BuildMachines();
};

}  // namespace Quorrin

#pragma once
// The girl, who follows the Player2Class player: she keeps pace while it walks, closes in while it
// stands, and is solid for the second character's objects (group 1) exactly when the player is.
// She moves by her position, never by forces. The copy constructor (Clone) copies the sprite part.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LoverClass : public GameSprite<LoverClass> {
    QUORRIN_GAME_CLASS(LoverClass)
public:
    LoverClass() = default;
    explicit LoverClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;

private:
    float StopAtWhatSheMeets(float to, const Tavrin::GameObject* player) const;
    bool Solid(const Tavrin::GameObject& other) const;
};

}  // namespace Quorrin

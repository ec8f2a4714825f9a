#pragma once
// The screen wipe that shrinks at level start and grows over the screen at the door. The copy
// constructor (Clone) copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class TransitionClass : public GameSprite<TransitionClass> {
    QUORRIN_GAME_CLASS(TransitionClass)
public:
    TransitionClass() = default;
    explicit TransitionClass(lua_State* L) : GameSprite(L) {}
    TransitionClass(const TransitionClass& other) : GameSprite(other) {}

    bool shrinking = true;   // the wipe shrinks; a door clears it to make it grow

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// The quote screen: waits for Enter once the screen's logo has faded. The copy constructor (Clone)
// copies the sprite part only.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class QuoteClass : public GameSprite<QuoteClass> {
    QUORRIN_GAME_CLASS(QuoteClass)
public:
    QuoteClass() = default;
    explicit QuoteClass(lua_State* L) : GameSprite(L) {}
    QuoteClass(const QuoteClass& other) : GameSprite(other) {}

    void OnStart() override { confirmed = false; }
    // Once the screen's "logo" has faded, Enter confirms; from then on "quotelevel" fades out in
    // steps of 0.5 and "click" stays empty.
    void Update(float dt) override;

    bool confirmed = false;   // Enter was pressed
};

}  // namespace Quorrin

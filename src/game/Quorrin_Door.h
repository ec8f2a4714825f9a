#pragma once
// The doors: two design classes of one behaviour. A door opens once when the sprite its row names
// touches it, and after its opening animation (animation 1, which must not loop) it makes the wipe
// "transition" grow, fades the music "bgm1" by 0.1 per update and asks for the next level once the
// wipe covers the screen. The steps run in every update from then on until the level changes: on
// the last level the wipe stays full and the door keeps asking. A level without "transition" keeps
// its opened door and goes on; one without "bgm1" ends without the fade. The girl's door is shown
// only to the second character of the Player2Class "player", though it opens for her whether it is
// seen or not.
//
// The copy constructor (Clone) copies the sprite part only (and the row); Save and Load are the
// sprite's.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct DoorValues {
    const char* opensFor;   // the name of the sprite whose touch opens the door
    // Shows the door to the second character of its player only; null for a door always shown.
    void (*showToSecondCharacter)(Tavrin::Sprite& door);
};

class Door : public GameSprite<Door> {
    QUORRIN_ROW_CLASS(Door, DoorValues)
public:
    explicit Door(const Row& row) { SetRow(row); }
    Door(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    Door(const Door& other) : GameSprite(other) {}

    void OnStart() override;
    void Update(float dt) override;

    bool opened = false;   // the door has started opening
};

}  // namespace Quorrin
